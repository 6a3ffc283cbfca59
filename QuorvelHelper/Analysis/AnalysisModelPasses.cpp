#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"

#include "ContextCore/Rules/RuleRequest.hpp"
#include "ContextCore/Rules/RuleTokens.hpp"

namespace quorvel {

AnalysisModelPasses::AnalysisModelPasses(Environment environment)
    : environment_(std::move(environment))
{
}

boost::asio::awaitable<RuleAnswer> AnalysisModelPasses::ask(const ContextRule& rule, RuleTarget target,
    ModelTask task, std::string prompt, bool withMemory, std::vector<Bytes> images, CancellationToken token)
{
    const auto actions = RuleTokens::scan(rule.prompt).actions;
    auto instructions = RuleRequest::instructions(rule.prompt, target, actions, environment_.language(), withMemory);
    auto schema = RuleRequest::schema(target, actions);
    const auto answer = co_await environment_.answer(rule.id, task, std::move(instructions), std::move(prompt),
        std::move(schema), std::move(images), actions, std::move(token));
    co_return answer.only(actions);
}

void AnalysisModelPasses::readFrames(const std::string& path, const SegmentFrameReader::DecodedFrameHandler& each) const
{
    environment_.frameReader()->readDecoded(path, each);
}

} // namespace quorvel

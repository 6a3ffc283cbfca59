// Model answers to rule requests are outside input: every decoder takes any bytes and either
// yields a value or throws JsonError, and what it yields goes through the code that applies it.
#include <cstdint>
#include <string_view>

#include "ContextCore/Analysis/ConsolidationRequest.hpp"
#include "ContextCore/Records/ContextFlagSnapshot.hpp"
#include "ContextCore/Analysis/LinkRequest.hpp"
#include "ContextCore/Quick/QuickOutput.hpp"
#include "ContextCore/Rules/RuleAnswer.hpp"
#include "ContextCore/Rules/RuleSnapshot.hpp"

namespace {

using namespace quorvel;

template <class Action> void tolerateFailure(Action action)
{
    try {
        action();
    } catch (const JsonError&) {
    }
}

void applyScreenAnswer(const RuleAnswer& answer)
{
    const std::set<std::string, std::less<>> contexts { "c1", "c2", "c3" };
    const std::set<std::string, std::less<>> screens { "s1", "s2" };
    const auto& actions = allCases<RuleAction>();
    const ScreenDecision decision = answer.only(actions).screenDecision(contexts, actions, screens);
    const auto output = decision.quickOutput();
    QuickOutput::fromJson(parseJson(canonicalJson(output.json())));
    if (decision.guess)
        decision.guess->sameSubject();
}

std::vector<ContextRecord> contexts()
{
    return { { .id = 11, .issueKeys = { "PROJ-1" } }, { .id = 12 }, { .id = 13, .isPinned = true } };
}

std::vector<BatchPlan::Activity> activities()
{
    return { { .text = "PROJ-1 fix" }, { .text = "b" },
        { .text = "c", .context = BatchPlan::ContextRef::newContext("n1") } };
}

void applyLinkAnswer(const RuleAnswer& answer)
{
    const auto batch = activities();
    const std::vector<std::int64_t> projectIDs { 70 };
    const LinkRequest request(batch, contexts(), {}, {}, PromptKeys("p", projectIDs));
    BatchPlan plan { .activities = batch };
    plan.newContexts = { { "n1", ContextProductivity::productive, "Earlier", "" } };
    request.apply(answer, plan);
}

ConsolidationRequest consolidationRequest()
{
    const std::vector<std::pair<ContextRecord, std::vector<ActivityRecord>>> targets {
        { contexts()[0], { { .id = 100, .start = Date(10) }, { .id = 101, .start = Date(20) } } },
        { contexts()[2], { { .id = 200, .start = Date(30) } } },
    };
    const std::vector<ActivityRecord> unlinked { { .id = 300, .start = Date(40) } };
    const std::vector<std::int64_t> projectIDs { 70 };
    return ConsolidationRequest(targets, Date(0), contexts(), unlinked, 11, PromptKeys("p", projectIDs));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tolerateFailure([&] {
        const RuleAnswer answer = RuleAnswer::decode(text);
        applyScreenAnswer(answer);
        applyLinkAnswer(answer);
        consolidationRequest().plan(answer);
    });
    tolerateFailure([&] { QuickOutput::fromJson(parseJson(text)); });
    tolerateFailure([&] {
        const auto batch = activities();
        const LinkRequest request(batch, contexts(), {}, {}, {});
        BatchPlan plan { .activities = batch };
        request.apply(LinkRequest::Output::fromJson(parseJson(text)), plan);
    });
    tolerateFailure([&] { consolidationRequest().plan(ConsolidationRequest::Output::fromJson(parseJson(text))); });
    if (const auto memory = AIMemory::decode(text))
        AIMemory::decode(memory->json());
    ContextFlagSnapshot::decode(ContextFlagSnapshot::decode(text).json());
    if (const auto snapshot = RuleSnapshot::decode(text))
        RuleSnapshot::decode(snapshot->encoded());
    return 0;
}

// Model answers to rule requests are outside input: every decoder takes any bytes and either
// yields a value or throws JsonError, and what it yields goes through the code that applies it.
#include <cstdint>
#include <string_view>

#include "ContextCore/QuickOutput.hpp"
#include "ContextCore/RuleAnswer.hpp"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tolerateFailure([&] { applyScreenAnswer(RuleAnswer::decode(text)); });
    tolerateFailure([&] { QuickOutput::fromJson(parseJson(text)); });
    if (const auto memory = AIMemory::decode(text))
        AIMemory::decode(memory->json());
    return 0;
}

#include "AppSupport/OnboardingFlow.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Flow = OnboardingFlow;
using Step = Flow::Step;

TEST(OnboardingFlow, ResumesAtTheStoredStepOrTheNextOneThatIsLeft)
{
    const std::vector<Step> withoutAI { Step::welcome, Step::permissions, Step::done };
    const std::vector<Step> firstTwo { Step::welcome, Step::ai };
    const struct {
        std::optional<std::string_view> stored;
        std::vector<Step> steps;
        Step expected;
    } cases[] = {
        { std::nullopt, { Flow::steps.begin(), Flow::steps.end() }, Step::welcome },
        { "permissions", { Flow::steps.begin(), Flow::steps.end() }, Step::permissions },
        { "done", { Flow::steps.begin(), Flow::steps.end() }, Step::done },
        { "model", { Flow::steps.begin(), Flow::steps.end() }, Step::welcome },
        { "AI", { Flow::steps.begin(), Flow::steps.end() }, Step::welcome },
        { "", { Flow::steps.begin(), Flow::steps.end() }, Step::welcome },
        { "ai", withoutAI, Step::permissions },
        { "permissions", firstTwo, Step::ai },
        { "ai", {}, Step::welcome },
    };
    for (const auto& item : cases)
        EXPECT_EQ(Flow::resumeStep(item.stored, item.steps), item.expected) << item.stored.value_or("(none)");
}

TEST(OnboardingFlow, PreviousSteps)
{
    EXPECT_EQ(Flow::previousStep(Step::welcome), std::nullopt);
    EXPECT_EQ(Flow::previousStep(Step::ai), Step::welcome);
    EXPECT_EQ(Flow::previousStep(Step::done), Step::permissions);
    const std::vector<Step> withoutAI { Step::welcome, Step::permissions, Step::done };
    EXPECT_EQ(Flow::previousStep(Step::permissions, withoutAI), Step::welcome);
    EXPECT_EQ(Flow::previousStep(Step::ai, withoutAI), std::nullopt);
}

TEST(OnboardingFlow, LaunchByStoredState)
{
    using L = Flow::Launch;
    const auto stored = [](std::string_view text) { return fromRawValue<Flow::State>(text); };
    const struct {
        std::optional<Flow::State> state;
        bool permissionMissing;
        bool calendarUndetermined;
        L expected;
    } cases[] = {
        { stored("completed"), true, true, L::none },
        { stored("started"), false, false, L::showOnboarding },
        { std::nullopt, true, false, L::showOnboarding },
        { std::nullopt, false, true, L::showOnboarding },
        { std::nullopt, false, false, L::markCompleted },
        // Shortened or misspelt states are no state.
        { stored("complete"), false, false, L::markCompleted },
        { stored("start"), false, true, L::showOnboarding },
        { stored("Completed"), false, false, L::markCompleted },
    };
    for (const auto& item : cases)
        EXPECT_EQ(Flow::launch(item.state, item.permissionMissing, item.calendarUndetermined), item.expected);
    EXPECT_EQ(rawValue(Flow::State::completed), "completed");
    EXPECT_EQ(rawValue(Step::permissions), "permissions");
}

} // namespace
} // namespace quorvel

#include "AppSupport/NudgeWindowPolicy.hpp"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace Policy = NudgeWindowPolicy;
using Reason = Policy::ReturnReason;
using State = Policy::State;
using Input = Policy::Input;
using Dismissal = Policy::Dismissal;

constexpr Date t0(1'700'000'000);
constexpr double fiveMinutes = 300;

Date at(double seconds) { return t0.adding(seconds); }

// Nudging is possible, nothing else holds: the base every step's input starts from.
Input facts(double seconds = 0)
{
    Input input;
    input.isAvailable = true;
    input.threshold = fiveMinutes;
    input.now = at(seconds);
    return input;
}
Input streak(double startSeconds, double recorded, double nowSeconds = 0)
{
    Input input = facts(nowSeconds);
    input.unproductive = Policy::Streak { at(startSeconds), recorded };
    return input;
}

// One operation of the helper and what the window shows afterwards.
struct WindowStep {
    enum class Operation { evaluate, dismiss, snooze, showManually };
    Operation operation = Operation::evaluate;
    Input input = facts();
    Date snoozeUntil;

    bool shown = false;
    bool returning = false;
    bool overBudget = false;
    std::optional<Reason> reason;
    std::optional<Dismissal> dismissal; // checked when given
};

WindowStep evaluate(Input input, bool shown)
{
    return { .input = std::move(input), .shown = shown };
}
WindowStep dismiss(Input input)
{
    return { .operation = WindowStep::Operation::dismiss, .input = std::move(input) };
}
WindowStep snooze(double untilSeconds)
{
    return { .operation = WindowStep::Operation::snooze, .snoozeUntil = at(untilSeconds) };
}
WindowStep returning(WindowStep step, Reason reason, bool isReturning = true)
{
    step.reason = reason;
    step.returning = isReturning;
    return step;
}
WindowStep overBudget(WindowStep step)
{
    step.overBudget = true;
    return step;
}
WindowStep expecting(WindowStep step, Dismissal dismissal)
{
    step.dismissal = dismissal;
    return step;
}

struct Scenario {
    std::string name;
    std::vector<WindowStep> steps;
    State start {};
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class NudgeWindowScenario : public testing::TestWithParam<Scenario> { };

TEST_P(NudgeWindowScenario, StepsGiveTheExpectedWindow)
{
    State state = GetParam().start;
    int number = 0;
    for (const WindowStep& step : GetParam().steps) {
        ++number;
        switch (step.operation) {
        case WindowStep::Operation::evaluate:
            state = Policy::evaluate(state, step.input);
            EXPECT_EQ(state.alwaysShows, step.input.alwaysShows) << "step " << number;
            break;
        case WindowStep::Operation::dismiss:
            state = Policy::dismiss(state, step.input);
            break;
        case WindowStep::Operation::snooze:
            state = Policy::snooze(state, step.snoozeUntil);
            break;
        case WindowStep::Operation::showManually:
            state = Policy::showManually(state);
            break;
        }
        EXPECT_EQ(state.isShown, step.shown) << "step " << number;
        EXPECT_EQ(state.isReturning, step.returning) << "step " << number;
        EXPECT_EQ(state.isOverBudgetShown, step.overBudget) << "step " << number;
        EXPECT_EQ(state.returnReason, step.reason) << "step " << number;
        EXPECT_EQ(state.isManuallyShown, step.operation == WindowStep::Operation::showManually) << "step " << number;
        if (step.dismissal) {
            EXPECT_EQ(state.dismissal, *step.dismissal) << "step " << number;
        }
    }
}

Input always(Input input)
{
    input.alwaysShows = true;
    return input;
}
Input newlyOpened(Input input)
{
    input.hasNewlyOpened = true;
    return input;
}
Input overBudgetInput(Input input, bool newlyOpenedToo)
{
    input.isOverBudget = true;
    input.hasNewlyOpened = newlyOpenedToo;
    return input;
}
Input back(Input input, Reason reason)
{
    input.returnReason = reason;
    return input;
}
Input productiveSinceReturn(Input input)
{
    input.hasProductiveJudgmentSinceReturn = true;
    return input;
}
Input unavailable(Input input)
{
    input.isAvailable = false;
    return input;
}
Input other(Input input)
{
    input.isOther = true;
    return input;
}

const Scenario scenarios[] = {
    { "StreakShowsAtTheThresholdAndGoesWithIt",
        {
            evaluate(streak(0, 240), false),
            evaluate(streak(0, fiveMinutes), true),
            evaluate(streak(0, fiveMinutes + 1), true),
            evaluate(facts(), false),
        } },
    { "NotANumberNeverReachesTheThreshold", { evaluate(streak(0, std::nan("")), false) } },
    { "DismissedStreakStaysAwayHoweverLongItGrows",
        {
            evaluate(streak(0, fiveMinutes), true),
            expecting(dismiss(streak(0, fiveMinutes)), { .unproductiveStart = at(0) }),
            evaluate(streak(0, 86400), false),
            evaluate(streak(900, 200), false),
            evaluate(streak(900, fiveMinutes), true),
        } },
    { "OtherScreenHoldsTheWindowUpButNeverRaisesIt",
        {
            evaluate(other(facts()), false),
            evaluate(streak(0, fiveMinutes), true),
            evaluate(other(facts()), true),
            evaluate(facts(), false),
        } },
    { "UpWindowNeedsNoThresholdForANewStreak",
        {
            evaluate(streak(0, fiveMinutes), true),
            evaluate(streak(600, 1), true),
        } },
    { "OverBudgetStartsOnANewOpenAndHoldsWhileExceeded",
        {
            evaluate(overBudgetInput(facts(), false), false),
            overBudget(evaluate(overBudgetInput(facts(), true), true)),
            overBudget(evaluate(overBudgetInput(facts(), false), true)),
            evaluate(facts(), false),
            evaluate(overBudgetInput(facts(), false), false),
        } },
    { "AlwaysModeHidesUntilANewOpenAfterAClose",
        {
            evaluate(always(facts()), true),
            expecting(dismiss(always(facts())), { .untilNewOpen = true }),
            evaluate(always(facts()), false),
            evaluate(always(streak(0, 86400)), false),
            expecting(evaluate(always(newlyOpened(facts())), true), {}),
            // Over budget never marks the window in always-mode.
            evaluate(always(overBudgetInput(facts(), true)), true),
        } },
    { "AlwaysSettingOffAndOnAgainShowsTheWindow",
        {
            evaluate(always(facts()), true),
            dismiss(always(facts())),
            expecting(evaluate(facts(), false), {}),
            evaluate(always(facts()), true),
        } },
    { "AlwaysChangeWhileUnavailableClearsTheWaitForANewOpen",
        {
            evaluate(always(facts()), true),
            dismiss(always(facts())),
            expecting(evaluate(always(unavailable(facts())), false), { .untilNewOpen = true }),
            expecting(evaluate(unavailable(facts()), false), {}),
        } },
    { "FirstEvaluationSeesNoChangeOfTheAlwaysSetting", { evaluate(always(facts()), false) },
        State { .dismissal = { .untilNewOpen = true } } },
    { "ReturnHoldsUntilAProductiveJudgment",
        {
            returning(evaluate(back(facts(), Reason::desk), true), Reason::desk),
            returning(evaluate(facts(), true), Reason::desk),
            returning(evaluate(streak(0, 1), true), Reason::desk),
            evaluate(productiveSinceReturn(facts()), false),
        } },
    { "ReturnClearsTheWaitForANewOpen",
        {
            evaluate(always(facts()), true),
            dismiss(always(facts())),
            expecting(
                returning(evaluate(always(back(facts(), Reason::contextClose)), true), Reason::contextClose, false),
                {}),
        } },
    { "ReturnInAlwaysModeKeepsItsReasonUntilAProductiveJudgment",
        {
            returning(evaluate(always(back(facts(), Reason::desk)), true), Reason::desk, false),
            returning(evaluate(always(facts()), true), Reason::desk, false),
            evaluate(always(productiveSinceReturn(facts())), true),
        } },
    { "StreakAfterAReturnShowsWithoutTheReason",
        {
            returning(evaluate(back(facts(), Reason::desk), true), Reason::desk),
            evaluate(productiveSinceReturn(streak(0, fiveMinutes)), true),
        } },
    { "RunningSnoozeKeepsTheWindowHiddenThenShowsAtOnce",
        {
            evaluate(streak(0, fiveMinutes), true),
            expecting(snooze(600), { .snoozedUntil = at(600) }),
            evaluate(back(streak(0, 86400, 60), Reason::desk), false),
            evaluate(always(facts(599)), false),
            expecting(evaluate(streak(0, 10, 600), true), {}),
        } },
    { "SnoozeEndingWithAReturnShowsItsReason",
        {
            snooze(600),
            returning(evaluate(back(facts(600), Reason::desk), true), Reason::desk),
        } },
    { "SnoozeEndingOverBudgetNeedsANewOpen",
        {
            snooze(600),
            evaluate(overBudgetInput(facts(600), false), false),
            snooze(1200),
            overBudget(evaluate(overBudgetInput(facts(1200), true), true)),
        } },
    { "SnoozeEndingWhileUnavailableClearsTheDismissalAll",
        {
            evaluate(streak(0, fiveMinutes), true),
            dismiss(streak(0, fiveMinutes)),
            expecting(snooze(600), { .unproductiveStart = at(0), .snoozedUntil = at(600) }),
            expecting(evaluate(unavailable(back(facts(600), Reason::desk)), false), {}),
        } },
    { "UnavailableHidesButKeepsTheDismissal",
        {
            returning(evaluate(back(streak(0, fiveMinutes), Reason::desk), true), Reason::desk),
            expecting(dismiss(streak(0, fiveMinutes)), { .unproductiveStart = at(0) }),
            expecting(evaluate(unavailable(streak(0, 86400)), false), { .unproductiveStart = at(0) }),
        } },
    { "ManualWindowClearsTheDismissalAndClosesLikeAnyOther",
        {
            snooze(600),
            expecting(WindowStep { .operation = WindowStep::Operation::showManually, .shown = true }, {}),
            expecting(dismiss(streak(0, 1)), { .unproductiveStart = at(0) }),
            evaluate(streak(900, fiveMinutes), true),
        } },
};

TEST(NudgeWindowPolicy, EvaluationOfAManualWindowChangesOnlyTheAlwaysSetting)
{
    const State manual = Policy::showManually(Policy::snooze(State {}, at(600)));
    State expected = manual;
    expected.alwaysShows = true;
    EXPECT_EQ(Policy::evaluate(manual, always(unavailable(back(facts(), Reason::desk)))), expected);
    expected.alwaysShows = false;
    EXPECT_EQ(Policy::evaluate(manual, overBudgetInput(streak(0, 86400), true)), expected);
}

INSTANTIATE_TEST_SUITE_P(Policy, NudgeWindowScenario, testing::ValuesIn(scenarios),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

TEST(NudgeWindowPolicy, TimeAgoTexts)
{
    const struct {
        double seconds;
        bool isCurrent;
        const char* english;
        const char* korean;
    } cases[] = {
        { -30, false, "now", "지금" },
        { 59.9, false, "now", "지금" },
        { 60, false, "1 min ago", "1분 전" },
        { 3599, false, "59 min ago", "59분 전" },
        { 3600, false, "1 h ago", "1시간 전" },
        { 86399, false, "23 h ago", "23시간 전" },
        { 86400, false, "1 d ago", "1일 전" },
        { 7 * 86400, true, "now", "지금" },
        { std::nan(""), false, "now", "지금" },
    };
    for (const auto& item : cases) {
        const Date since = t0;
        const Date now = t0.adding(item.seconds);
        EXPECT_EQ(Policy::timeAgoText(since, now, item.isCurrent, AppLanguage::Resolved::english), item.english)
            << item.seconds;
        EXPECT_EQ(Policy::timeAgoText(since, now, item.isCurrent, AppLanguage::Resolved::korean), item.korean)
            << item.seconds;
    }
    EXPECT_EQ(Policy::timeAgoText(Date(-1e300), Date(1e300), false, AppLanguage::Resolved::english),
        "1000000000000000 d ago");
}

TEST(NudgeWindowPolicy, MatchingWindowIndex)
{
    const std::vector<std::optional<std::string>> titles { std::nullopt, "A", "A", "" };
    EXPECT_EQ(Policy::matchingWindowIndex("A", titles), 1u);
    EXPECT_EQ(Policy::matchingWindowIndex("", titles), std::nullopt);
    EXPECT_EQ(Policy::matchingWindowIndex("B", titles), std::nullopt);
    EXPECT_EQ(Policy::matchingWindowIndex("A", {}), std::nullopt);
}

} // namespace
} // namespace quorvel

#include "AppSupport/NudgeWindowPolicy.hpp"

#include <algorithm>
#include <cstdint>

#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextCore/Text/LocalizedStrings.hpp"

namespace quorvel {
namespace {

using State = NudgeWindowPolicy::State;
using Input = NudgeWindowPolicy::Input;

// Hidden, with the marks of a return and of the budget cleared.
void hide(State& state)
{
    state.isShown = false;
    state.isReturning = false;
    state.isOverBudgetShown = false;
    state.returnReason.reset();
}

// Leaves the window up or hidden by the user, without a return or over-budget reason.
void closeByUser(State& state)
{
    hide(state);
    state.isManuallyShown = false;
}

// The input's streak is not the one the user dismissed.
bool hasUndismissedStreak(const Input& input, const NudgeWindowPolicy::Dismissal& dismissal)
{
    return input.unproductive && std::optional(input.unproductive->start) != dismissal.unproductiveStart;
}

// The first evaluation once a snooze has run out: the whole dismissal goes, and anything that
// would show the window shows it at once, without the threshold.
State afterSnooze(State result, const Input& input)
{
    const bool alwaysMode = input.alwaysShows;
    const bool overBudget = !alwaysMode && input.isOverBudget && input.hasNewlyOpened;
    result.dismissal = {};
    if (!input.isAvailable) {
        hide(result);
        return result;
    }
    result.isReturning = input.returnReason && !alwaysMode;
    result.isOverBudgetShown = overBudget;
    if (alwaysMode || input.unproductive || input.returnReason) {
        result.isShown = true;
        result.returnReason = input.returnReason;
    } else {
        result.isShown = overBudget;
        result.returnReason.reset();
    }
    return result;
}

} // namespace

State NudgeWindowPolicy::evaluate(const State& previous, const Input& input)
{
    State result = previous;
    result.alwaysShows = input.alwaysShows;
    if (previous.isManuallyShown)
        return result;

    if (const auto until = previous.dismissal.snoozedUntil) {
        if (input.now < *until) {
            result.isShown = false;
            return result;
        }
        return afterSnooze(std::move(result), input);
    }

    const bool alwaysMode = input.alwaysShows;
    // The first evaluation has nothing to compare with.
    const bool alwaysChanged = previous.alwaysShows && *previous.alwaysShows != input.alwaysShows;
    if (!input.isAvailable) {
        hide(result);
        if (alwaysChanged)
            result.dismissal.untilNewOpen = false;
        return result;
    }

    // An over-budget nudge starts only when a productive context is newly opened, then holds
    // while the budget stays exceeded.
    const bool overBudget
        = !alwaysMode && input.isOverBudget && (previous.isOverBudgetShown || input.hasNewlyOpened);

    if (input.returnReason) {
        result.isShown = true;
        result.isReturning = !alwaysMode;
        result.returnReason = input.returnReason;
        result.dismissal.untilNewOpen = false;
        result.isOverBudgetShown = overBudget;
        return result;
    }

    if (alwaysMode) {
        result.isOverBudgetShown = false;
        result.isReturning = false;
        if (previous.dismissal.untilNewOpen && !alwaysChanged && !input.hasNewlyOpened) {
            result.isShown = false;
            result.returnReason.reset();
            return result;
        }
        result.isShown = true;
        result.dismissal = {};
        if (input.hasProductiveJudgmentSinceReturn)
            result.returnReason.reset();
        return result;
    }

    // A return holds the window until the user has a productive judgment.
    if (previous.isReturning && !input.hasProductiveJudgmentSinceReturn) {
        result.isShown = true;
        result.isOverBudgetShown = overBudget;
        return result;
    }
    result.isReturning = false;

    bool show = false;
    if (previous.isShown && !alwaysChanged) {
        // While the window is up no threshold applies.
        show = input.isOther || hasUndismissedStreak(input, result.dismissal) || overBudget;
    } else {
        result.dismissal.untilNewOpen = false;
        // A NaN recorded time never reaches the threshold.
        const bool streakDue
            = hasUndismissedStreak(input, result.dismissal) && input.unproductive->recorded >= input.threshold;
        show = streakDue || overBudget;
    }
    if (show) {
        result.isShown = true;
        result.isOverBudgetShown = overBudget;
        if (input.hasProductiveJudgmentSinceReturn)
            result.returnReason.reset();
    } else {
        hide(result);
    }
    return result;
}

State NudgeWindowPolicy::dismiss(const State& previous, const Input& input)
{
    State result = previous;
    closeByUser(result);
    if (input.alwaysShows)
        result.dismissal.untilNewOpen = true;
    else
        result.dismissal.unproductiveStart
            = input.unproductive ? std::optional(input.unproductive->start) : std::nullopt;
    return result;
}

State NudgeWindowPolicy::snooze(const State& previous, Date until)
{
    State result = previous;
    closeByUser(result);
    result.dismissal.snoozedUntil = until;
    return result;
}

State NudgeWindowPolicy::showManually(const State& previous)
{
    State result = previous;
    hide(result);
    result.isShown = true;
    result.isManuallyShown = true;
    result.dismissal = {};
    return result;
}

std::string NudgeWindowPolicy::timeAgoText(Date since, Date now, bool isCurrent, AppLanguage::Resolved language)
{
    const double seconds = now.secondsSince(since);
    // Also a time in the future, and a difference that is not a number.
    if (isCurrent || !(seconds >= 60))
        return localizedString("nudgeWindowTimeNow", language);
    // Whole units, truncated; a day count beyond any real date is capped so that it converts.
    const auto whole = [seconds](double unit) {
        return static_cast<std::int64_t>(std::min(seconds / unit, 1e15));
    };
    if (seconds < 3600)
        return localizedString(localized::nudgeWindowTimeMinutesAgo(whole(60)), language);
    if (seconds < 86400)
        return localizedString(localized::nudgeWindowTimeHoursAgo(whole(3600)), language);
    return localizedString(localized::nudgeWindowTimeDaysAgo(whole(86400)), language);
}

std::optional<std::size_t> NudgeWindowPolicy::matchingWindowIndex(
    const std::string& title, std::span<const std::optional<std::string>> titles)
{
    if (title.empty())
        return std::nullopt;
    const auto match = std::find(titles.begin(), titles.end(), std::optional(title));
    if (match == titles.end())
        return std::nullopt;
    return static_cast<std::size_t>(match - titles.begin());
}

} // namespace quorvel

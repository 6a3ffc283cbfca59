#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Windows/NudgeWindowPolicy.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// When the helper's nudge window shows: during flow mode it lists the open productive contexts
// and invites the user back to one of them. The helper keeps one State, builds an Input from
// fresh facts at every trigger (the open-context watcher's report, a settings change, the end of
// a snooze), stores what evaluate() returns and shows or hides the window to match. Pure values:
// the caller passes the time and the settings. The unproductive streak (Streak) is declared with
// the store's records, which compute it.
namespace NudgeWindowPolicy {

// Why the user counts as coming back: to the desk after an absence, or after closing a context.
enum class ReturnReason { desk, contextClose };

// What the user's last dismissal or snooze still holds back.
struct Dismissal {
    // Closed in always-mode: hidden until a productive context is newly opened.
    bool untilNewOpen = false;
    // The start of the dismissed streak: that streak never brings the window back.
    std::optional<Date> unproductiveStart;
    std::optional<Date> snoozedUntil;

    bool operator==(const Dismissal&) const = default;
};

struct State {
    bool isShown = false;
    // The always setting seen by the previous evaluation; none before the first.
    std::optional<bool> alwaysShows;
    Dismissal dismissal;
    // Opened at the user's request: evaluation leaves it alone.
    bool isManuallyShown = false;
    // Shown for a return; stays until a productive judgment since the return.
    bool isReturning = false;
    // The reason the window's title shows while it applies.
    std::optional<ReturnReason> returnReason;
    // Shown (also) because more productive contexts are open than the budget allows.
    bool isOverBudgetShown = false;

    bool operator==(const State&) const = default;
};

// The facts of one evaluation.
struct Input {
    // Recording on and not paused, flow mode on or the always setting on, and at least one
    // open productive context.
    bool isAvailable = false;
    bool alwaysShows = false; // "contextNudgeWindowAlways"
    // A productive context is among those newly opened with this evaluation.
    bool hasNewlyOpened = false;
    // None when there is none or nudging on unproductive work is off.
    std::optional<Streak> unproductive;
    // The latest judgment placed the screen in no context (false while nudging on
    // unproductive work is off).
    bool isOther = false;
    // Nudging over budget is on and more productive contexts are open than the budget.
    bool isOverBudget = false;
    // Set for one evaluation after the user came back.
    std::optional<ReturnReason> returnReason;
    bool hasProductiveJudgmentSinceReturn = false;
    double threshold = 0; // seconds a streak must reach: the delay setting × 60
    Date now;

    bool operator==(const Input&) const = default;
};

// The automatic decision.
State evaluate(const State& previous, const Input& input);
// The user closed the window: in always-mode it stays hidden until a new open, otherwise
// the current streak is dismissed.
State dismiss(const State& previous, const Input& input);
// The user snoozed the window until that time.
State snooze(const State& previous, Date until);
// The window opened at the user's request.
State showManually(const State& previous);

// The relative time beside a context's last activity: "now" for the current context or less
// than a minute (also for a time in the future), then whole minutes, hours or days ago.
std::string timeAgoText(Date since, Date now, bool isCurrent, AppLanguage::Resolved language);

// The index of the first window whose title is present and equal to `title`; none for an
// empty title or when nothing matches.
std::optional<std::size_t> matchingWindowIndex(
    const std::string& title, std::span<const std::optional<std::string>> titles);

} // namespace NudgeWindowPolicy

} // namespace quorvel

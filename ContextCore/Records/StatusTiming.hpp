#pragma once

#include <optional>
#include <span>

#include "ContextCore/Records/TimeSpan.hpp"
#include "Foundation/Date.hpp"

namespace quorvel::StatusTiming {

// The rules that open, close, pin and merge contexts. Each takes a context's state and the
// moments it needs and answers the new state, or nothing when the rule changes nothing. Change
// times are whole Unix seconds: rounded up for the user's own changes, down for changes caused
// by activity or idleness; an activity moment is compared with `changedAt` rounded down.

struct State {
    bool isClosed = false;
    std::optional<Date> changedAt; // the last status change, when known
    bool isPinned = false; // never closed by idleness or activity rules
    bool isClosedExplicitly = false; // the user closed it
    bool isProductive = false;

    // Closed by the user while productive: only the user opens it again.
    bool isHeldClosed() const { return isClosedExplicitly && isProductive; }

    friend bool operator==(const State&, const State&) = default;
};

// A context that is being merged into another.
struct MergedContext {
    State state;
    std::optional<Date> latestActivityStart;
    std::optional<Date> latestJudgment;
    std::optional<Date> currentFrame; // the newest frame, when this is the current context
    bool isUserCreated = false;

    friend bool operator==(const MergedContext&, const MergedContext&) = default;
};

// The kept context's state after a merge, and the state it had just before the first change an
// open merged context made (none when no open merged context changed it).
struct MergeOutcome {
    State state;
    std::optional<State> previous;

    friend bool operator==(const MergeOutcome&, const MergeOutcome&) = default;
};

State closedByUser(const State& state, Date moment);
// Open again; a productive context comes back pinned, an unproductive one unpinned.
State reopenedByUser(const State& state, Date moment);
// Pinned, and opened when it was closed (an open context keeps its change time).
State pinned(const State& state, Date moment);
// Unpinned with the idle clock restarted; nothing when it was not pinned.
std::optional<State> unpinned(const State& state, Date moment);
// Opened by activity at `moment`: not when open, held closed or changed after the moment.
std::optional<State> reopened(const State& state, Date moment);
// As `reopened`, keeping the change time.
std::optional<State> reopenedKeepingChangeTime(const State& state, Date moment);
// After one activity that may be followed by a close at its end.
std::optional<State> afterActivity(const State& state, Date start, bool closesAfter, Date end);
// Closed as of the moment its idle time ran out, when that lies before `now`.
std::optional<State> autoClosed(const State& state, Date lastActivity, Date now, double idleSeconds);
// A close requested for the idle time after `span`.
std::optional<State> closedAfterIdle(const State& state, TimeSpan span, bool keepsOpen,
    std::optional<Date> latestJudgment, std::optional<Date> latestActivityStart, Date cutoff);
// The end of the run of times (ascending) that starts at `start`, each at most `maxGap` after
// the one before.
Date runEnd(Date start, std::span<const Date> times, double maxGap);
MergeOutcome mergedState(const State& target, std::span<const MergedContext> merging, Date now);
// What one open, unpinned merged context does to the kept context.
std::optional<State> reopenedByMergedContext(const State& target, const MergedContext& source);
// A new closed, productive state changed at `moment` rounded down.
State closedState(Date moment);
// Closed, with a change at or after `now` minus `seconds`.
bool isRecentlyClosed(const State& state, double seconds, Date now);
Date roundedUp(Date moment);

} // namespace quorvel::StatusTiming

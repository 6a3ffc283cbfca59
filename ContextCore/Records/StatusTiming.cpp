#include "ContextCore/Records/StatusTiming.hpp"

#include <algorithm>
#include <vector>

namespace quorvel::StatusTiming {

namespace {

Date roundedDown(Date moment) { return moment.flooredToSecond(); }

// An activity at `moment` is not older than the state's last change.
bool isAtOrAfterChange(const State& state, Date moment)
{
    return !state.changedAt || roundedDown(moment) >= *state.changedAt;
}

bool canReopen(const State& state, Date moment)
{
    return state.isClosed && !state.isHeldClosed() && isAtOrAfterChange(state, moment);
}

State closedAt(State state, Date changedAt)
{
    state.isClosed = true;
    state.changedAt = changedAt;
    state.isClosedExplicitly = false;
    return state;
}

State openedAt(State state, std::optional<Date> changedAt)
{
    state.isClosed = false;
    state.changedAt = changedAt;
    state.isClosedExplicitly = false;
    return state;
}

} // namespace

Date roundedUp(Date moment) { return moment.ceiledToSecond(); }

State closedByUser(const State& state, Date moment)
{
    State result = closedAt(state, roundedUp(moment));
    result.isPinned = false;
    result.isClosedExplicitly = true;
    return result;
}

State reopenedByUser(const State& state, Date moment)
{
    State result = openedAt(state, roundedUp(moment));
    result.isPinned = state.isProductive;
    return result;
}

State pinned(const State& state, Date moment)
{
    State result = state.isClosed ? openedAt(state, roundedUp(moment)) : state;
    result.isPinned = true;
    return result;
}

std::optional<State> unpinned(const State& state, Date moment)
{
    if (!state.isPinned)
        return std::nullopt;
    State result = state;
    result.isPinned = false;
    result.changedAt = roundedUp(moment);
    return result;
}

std::optional<State> reopened(const State& state, Date moment)
{
    if (!canReopen(state, moment))
        return std::nullopt;
    return openedAt(state, roundedDown(moment));
}

std::optional<State> reopenedKeepingChangeTime(const State& state, Date moment)
{
    if (!canReopen(state, moment))
        return std::nullopt;
    return openedAt(state, state.changedAt);
}

std::optional<State> afterActivity(const State& state, Date start, bool closesAfter, Date end)
{
    if (closesAfter && !state.isPinned && !state.isHeldClosed() && isAtOrAfterChange(state, start))
        return closedAt(state, roundedDown(end));
    return reopened(state, start);
}

std::optional<State> autoClosed(const State& state, Date lastActivity, Date now, double idleSeconds)
{
    if (state.isClosed || state.isPinned)
        return std::nullopt;
    const Date base = state.changedAt.value_or(lastActivity);
    const Date deadline = std::max(base, lastActivity).adding(idleSeconds);
    if (!(deadline < now))
        return std::nullopt;
    return closedAt(state, roundedDown(deadline));
}

std::optional<State> closedAfterIdle(const State& state, TimeSpan span, bool keepsOpen,
    std::optional<Date> latestJudgment, std::optional<Date> latestActivityStart, Date cutoff)
{
    if (state.isClosed || keepsOpen || state.isPinned || !isAtOrAfterChange(state, span.start))
        return std::nullopt;
    if (latestJudgment && *latestJudgment > span.end)
        return std::nullopt;
    if (latestActivityStart && *latestActivityStart > cutoff)
        return std::nullopt;
    return closedAt(state, roundedDown(span.end));
}

Date runEnd(Date start, std::span<const Date> times, double maxGap)
{
    Date current = start;
    for (const Date time : times) {
        if (time.secondsSince(current) > maxGap)
            break;
        current = time;
    }
    return current;
}

std::optional<State> reopenedByMergedContext(const State& target, const MergedContext& source)
{
    std::optional<Date> latestSeen = source.latestJudgment;
    if (source.currentFrame && (!latestSeen || *source.currentFrame > *latestSeen))
        latestSeen = source.currentFrame;
    if (source.latestActivityStart) {
        if (auto state = reopened(target, *source.latestActivityStart))
            return state;
    }
    if (latestSeen) {
        if (auto state = reopenedKeepingChangeTime(target, *latestSeen))
            return state;
    }
    if (!source.latestActivityStart && !latestSeen && source.isUserCreated && source.state.changedAt)
        return reopened(target, *source.state.changedAt);
    return std::nullopt;
}

MergeOutcome mergedState(const State& target, std::span<const MergedContext> merging, Date now)
{
    std::vector<const MergedContext*> ordered;
    ordered.reserve(merging.size());
    for (const MergedContext& context : merging)
        ordered.push_back(&context);
    std::stable_partition(
        ordered.begin(), ordered.end(), [](const MergedContext* context) { return context->state.isHeldClosed(); });

    MergeOutcome outcome { target, std::nullopt };
    State& result = outcome.state;
    for (const MergedContext* context : ordered) {
        if (context->state.isPinned) {
            if (result.isClosed)
                result = openedAt(result, roundedUp(now));
            result.isPinned = true;
        } else if (context->state.isClosed) {
            if (context->state.isHeldClosed() && result.isClosed)
                result.isClosedExplicitly = true;
        } else if (auto reopenedState = reopenedByMergedContext(result, *context)) {
            if (!outcome.previous)
                outcome.previous = result;
            result = *reopenedState;
        }
    }
    return outcome;
}

State closedState(Date moment)
{
    return { .isClosed = true,
        .changedAt = roundedDown(moment),
        .isPinned = false,
        .isClosedExplicitly = false,
        .isProductive = true };
}

bool isRecentlyClosed(const State& state, double seconds, Date now)
{
    return state.isClosed && state.changedAt && *state.changedAt >= now.adding(-seconds);
}

} // namespace quorvel::StatusTiming

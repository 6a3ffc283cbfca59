#include "CapturePolicy/FlowMode.hpp"

#include <algorithm>

namespace quorvel {
namespace {

using Phase = FlowState::Phase;
using Slot = WorkSchedule::Slot;
using Transition = WorkSchedule::Transition;

template <class Matches> std::optional<Date> firstDate(const std::vector<Transition>& transitions, Matches matches)
{
    const auto found = std::find_if(transitions.begin(), transitions.end(), matches);
    return found == transitions.end() ? std::nullopt : std::optional(found->date);
}

bool isEnd(const Transition& transition)
{
    return transition.to == Slot::outside;
}

bool isStart(const Transition& transition)
{
    return transition.from == Slot::outside;
}

} // namespace

namespace FlowMode {

FlowState state(const std::optional<WorkSchedule>& schedule, const std::optional<FlowOverride>& flowOverride, Date now,
    const AppCalendar& calendar)
{
    if (!schedule) {
        if (flowOverride && flowOverride->isOn())
            return { Phase::on, true };
        return {};
    }
    // One list of the coming changes answers every question about `now`.
    const std::vector<Transition> upcoming = schedule->transitions(now, calendar);
    const Slot slot = schedule->slot(now, calendar);
    const auto end = slot == Slot::outside ? std::nullopt : firstDate(upcoming, isEnd);
    if (end) {
        if (flowOverride && !flowOverride->isOn() && flowOverride->date() > now)
            return { Phase::off, true, std::nullopt, std::nullopt, firstDate(upcoming, isStart) };
        if (slot == Slot::rest)
            return { Phase::onBreak, false, end, upcoming.front().date };
        return { Phase::on, false, end };
    }
    // Outside working time, or working time that never ends within the schedule's window.
    if (flowOverride && flowOverride->isOn() && schedule->slot(flowOverride->date(), calendar) == Slot::outside) {
        const auto startAfterOverride = schedule->nextStart(flowOverride->date(), calendar);
        if (!startAfterOverride || *startAfterOverride > now)
            return { Phase::on, true };
    }
    return { Phase::off, false, std::nullopt, std::nullopt, firstDate(upcoming, isStart) };
}

} // namespace FlowMode

} // namespace quorvel

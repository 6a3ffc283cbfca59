#include "CapturePolicy/FlowMode.hpp"

namespace quorvel {
namespace {

using Phase = FlowState::Phase;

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
    const WorkSchedule::Slot slot = schedule->slot(now, calendar);
    const auto end = slot == WorkSchedule::Slot::outside ? std::nullopt : schedule->nextEnd(now, calendar);
    if (end) {
        if (flowOverride && !flowOverride->isOn() && flowOverride->date() > now)
            return { Phase::off, true, std::nullopt, std::nullopt, schedule->nextStart(now, calendar) };
        if (slot == WorkSchedule::Slot::rest)
            return { Phase::onBreak, false, end, schedule->nextChange(now, calendar) };
        return { Phase::on, false, end };
    }
    // Outside working time, or working time that never ends within the schedule's window.
    if (flowOverride && flowOverride->isOn()
        && schedule->slot(flowOverride->date(), calendar) == WorkSchedule::Slot::outside) {
        const auto startAfterOverride = schedule->nextStart(flowOverride->date(), calendar);
        if (!startAfterOverride || *startAfterOverride > now)
            return { Phase::on, true };
    }
    return { Phase::off, false, std::nullopt, std::nullopt, schedule->nextStart(now, calendar) };
}

} // namespace FlowMode

} // namespace quorvel

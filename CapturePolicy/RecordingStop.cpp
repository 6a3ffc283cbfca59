#include "CapturePolicy/RecordingStop.hpp"

#include "CapturePolicy/RecordingPause.hpp"

namespace quorvel {

std::optional<RecordingStop> RecordingStop::current(
    bool recordingEnabled, std::optional<Date> pausedUntil, const FlowState& flow, bool recordsOutsideFlow, Date now)
{
    if (!recordingEnabled)
        return std::nullopt;
    if (RecordingPause::isActive(pausedUntil, now))
        return paused(*pausedUntil);
    if (recordsOutsideFlow || flow.phase == FlowState::Phase::on)
        return std::nullopt;
    return flowOff(flow.phase == FlowState::Phase::onBreak ? flow.breakEndsAt : flow.nextStart);
}

} // namespace quorvel

#include "Quorvel/Settings/WorkScheduleTimeRange.hpp"

#include <algorithm>

#include "CapturePolicy/WorkSchedule.hpp"

namespace quorvel::WorkScheduleTimeRange {

MinuteRange startRange(MinuteRange bounds, int end)
{
    return { bounds.lower, std::max(bounds.lower, end - 1) };
}

MinuteRange endRange(MinuteRange bounds, int start)
{
    return { std::min(bounds.upper, start + 1), bounds.upper };
}

std::optional<int> stepped(int minute, bool up, MinuteRange range)
{
    return WorkSchedule::step(minute, up, range.lower, range.upper);
}

MinuteRange shownRange(int minute, MinuteRange range)
{
    return { std::min(range.lower, minute), std::max(range.upper, minute) };
}

} // namespace quorvel::WorkScheduleTimeRange

#pragma once

#include <optional>

namespace quorvel {

// A closed range of minutes of the day.
struct MinuteRange {
    int lower = 0;
    int upper = 0;

    bool operator==(const MinuteRange&) const = default;
};

// The limits of the schedule editor's time controls. A time range is a start field and an end
// field within `bounds` (0...1439 for a workday's hours, the day's hours for a break); their
// ranges keep the start at least a minute before the end.
namespace WorkScheduleTimeRange {

// From the lower bound to the larger of it and end − 1.
MinuteRange startRange(MinuteRange bounds, int end);
// From the smaller of the upper bound and start + 1 to the upper bound.
MinuteRange endRange(MinuteRange bounds, int start);

// A time field's step: the next multiple of 30 above (`up`) or below the minute, nothing when
// that lies outside the range.
std::optional<int> stepped(int minute, bool up, MinuteRange range);
// What the field may show: its range, widened to the minute when a stored value lies outside
// it, so that the value shows as stored rather than cut to the range.
MinuteRange shownRange(int minute, MinuteRange range);

} // namespace WorkScheduleTimeRange

} // namespace quorvel

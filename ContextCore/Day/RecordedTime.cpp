#include "ContextCore/Day/RecordedTime.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvel::RecordedTime {

namespace {

// Whole seconds (cut toward zero) in milliseconds. Store times are whole seconds far inside the
// 64-bit range; anything else saturates instead of overflowing, and not-a-number reads as 0.
std::int64_t wholeSecondMilliseconds(Date date)
{
    const double seconds = std::trunc(date.secondsSince1970());
    constexpr double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 1000);
    if (std::isnan(seconds))
        return 0;
    return static_cast<std::int64_t>(std::clamp(seconds, -limit, limit)) * 1000;
}

} // namespace

std::vector<DateInterval> intervals(std::span<const Date> frameTimes, double maxGap)
{
    std::vector<DateInterval> result;
    std::optional<DateInterval> run;
    const auto close = [&] {
        if (run && run->end > run->start)
            result.push_back(*run);
    };
    for (const Date time : frameTimes) {
        if (run && time.secondsSince(run->end) <= maxGap) {
            run->end = std::max(run->end, time);
        } else {
            close();
            run = DateInterval { time, time };
        }
    }
    close();
    return result;
}

double overlapSeconds(Date from, Date to, std::span<const DateInterval> intervals)
{
    if (!(to > from))
        return 0;
    double total = 0;
    for (const DateInterval& interval : intervals) {
        if (interval.start >= to)
            break;
        const double length = std::min(interval.end, to).secondsSince(std::max(interval.start, from));
        if (length > 0)
            total += length;
    }
    return total;
}

std::optional<Registration::RecordedDay> wireIntervals(std::span<const Date> frameTimes)
{
    const auto recorded = intervals(frameTimes);
    if (recorded.empty())
        return std::nullopt;
    Registration::RecordedDay day;
    day.intervals.reserve(recorded.size());
    for (const DateInterval& interval : recorded)
        day.intervals.push_back({ wholeSecondMilliseconds(interval.start), wholeSecondMilliseconds(interval.end) });
    day.lastFrameAt = wholeSecondMilliseconds(*std::max_element(frameTimes.begin(), frameTimes.end()));
    return day;
}

} // namespace quorvel::RecordedTime

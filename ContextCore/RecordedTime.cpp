#include "ContextCore/RecordedTime.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel::RecordedTime {

namespace {

Registration::Milliseconds wholeMilliseconds(Date date)
{
    return static_cast<Registration::Milliseconds>(std::trunc(date.secondsSince1970())) * 1000;
}

} // namespace

std::vector<TimeSpan> intervals(const std::vector<Date>& frameTimes, double maxGap)
{
    std::vector<TimeSpan> result;
    std::optional<TimeSpan> run;
    const auto close = [&] {
        if (run && run->end > run->start)
            result.push_back(*run);
    };
    for (const auto time : frameTimes) {
        if (run && time.secondsSince(run->end) <= maxGap) {
            run->end = std::max(run->end, time);
        } else {
            close();
            run = TimeSpan {time, time};
        }
    }
    close();
    return result;
}

double overlapSeconds(Date from, Date to, const std::vector<TimeSpan>& intervals)
{
    if (!(to > from))
        return 0;
    double seconds = 0;
    for (const auto& interval : intervals) {
        if (interval.start >= to)
            break;
        const double length = std::min(interval.end, to).secondsSince(std::max(interval.start, from));
        if (length > 0)
            seconds += length;
    }
    return seconds;
}

std::optional<Registration::RecordedDay> wireIntervals(const std::vector<Date>& frameTimes)
{
    const auto recorded = intervals(frameTimes);
    if (recorded.empty())
        return std::nullopt;
    Registration::RecordedDay day;
    for (const auto& interval : recorded)
        day.intervals.push_back({wholeMilliseconds(interval.start), wholeMilliseconds(interval.end)});
    day.lastFrameAt = wholeMilliseconds(*std::max_element(frameTimes.begin(), frameTimes.end()));
    return day;
}

} // namespace quorvel::RecordedTime

#include "ContextCore/Day/OpenContextHistory.hpp"

#include <algorithm>
#include <map>

namespace quorvel {

namespace OpenContextHistory {

namespace {

Counts lowered(Counts counts, bool isProductive)
{
    int& count = isProductive ? counts.productive : counts.unproductive;
    count = std::max(count - 1, 0);
    return counts;
}

bool isOnDayAtOrBefore(const Record& record, Date end, const AppCalendar& calendar)
{
    return record.time <= end && calendar.isDateInSameDay(record.time, end);
}

// The last record before the day that starts at `dayStart`: the counts in force at its start.
const Record* inForceAtStart(std::span<const Record> records, Date dayStart)
{
    const auto found = std::find_if(
        records.rbegin(), records.rend(), [&](const Record& record) { return record.time < dayStart; });
    return found == records.rend() ? nullptr : &*found;
}

} // namespace

std::vector<Record> dayRecords(std::span<const Record> records, Date end, const AppCalendar& calendar)
{
    const Date dayStart = calendar.startOfDay(end);
    std::vector<Record> result;
    if (const Record* inForce = inForceAtStart(records, dayStart); inForce && dayStart <= end)
        result.push_back({ dayStart, inForce->counts });
    for (const Record& record : records) {
        if (!isOnDayAtOrBefore(record, end, calendar))
            continue;
        if (!result.empty() && result.back().time == record.time)
            result.back() = record; // the day's own record at its very start is the one in force
        else
            result.push_back(record);
    }
    return result;
}

bool needsRecord(
    int productive, int unproductive, Date at, const std::optional<Record>& last, const AppCalendar& calendar)
{
    if (!last)
        return true;
    const bool sameCounts = last->counts == Counts { productive, unproductive };
    return !(sameCounts && calendar.isDateInSameDay(last->time, at));
}

std::vector<Record> recordsAfterClose(bool isProductive, Date at, std::span<const Record> records)
{
    std::vector<Record> result;
    const auto inForce = std::find_if(
        records.rbegin(), records.rend(), [&](const Record& record) { return record.time <= at; });
    if (inForce != records.rend())
        result.push_back({ at, lowered(inForce->counts, isProductive) });
    for (const Record& record : records) {
        if (record.time > at)
            result.push_back({ record.time, lowered(record.counts, isProductive) });
    }
    return result;
}

std::vector<Point> points(std::span<const Record> records, const std::function<int(const Counts&)>& count, Date end,
    const AppCalendar& calendar)
{
    std::vector<Point> result;
    for (const Record& record : dayRecords(records, end, calendar))
        result.push_back({ record.time, count(record.counts) });
    if (!result.empty() && result.back().time < end)
        result.push_back({ end, result.back().count });
    return result;
}

Date chartEnd(std::span<const Record> records, std::optional<Date> lastFrame, Date dayEnd, Date now,
    const AppCalendar& calendar)
{
    const Date limit = dayEnd.adding(-1);
    if (calendar.isDateInSameDay(now, limit))
        return now;
    std::optional<Date> latest = lastFrame;
    for (const Record& record : records)
        latest = latest ? std::max(*latest, record.time) : record.time;
    return latest ? std::min(*latest, limit) : limit;
}

int chartTop(std::span<const Record> records, int current, int budget, Date day, const AppCalendar& calendar)
{
    int largest = std::max(current, budget);
    if (const Record* inForce = inForceAtStart(records, calendar.startOfDay(day)))
        largest = std::max(largest, inForce->counts.productive); // the line starts with it
    for (const Record& record : records) {
        if (calendar.isDateInSameDay(record.time, day))
            largest = std::max(largest, record.counts.productive);
    }
    return largest + 1;
}

std::optional<int> count(Date time, std::span<const Point> points)
{
    if (points.empty() || time > points.back().time)
        return std::nullopt;
    for (auto point = points.rbegin(); point != points.rend(); ++point) {
        if (point->time <= time)
            return point->count;
    }
    return std::nullopt;
}

int hourLabelStride(double width, double labelWidth)
{
    return width > 0 && labelWidth + 8 > width * 3 / 24 ? 6 : 3;
}

std::vector<WorkSegment> workSegments(std::span<const HourlyUsage::Span> spans, std::span<const DateInterval> recorded,
    std::span<const Record> records, Date end, const AppCalendar& calendar)
{
    const auto counted = dayRecords(records, end, calendar);
    if (counted.empty() || !(counted.front().time < end))
        return {};
    const Date windowStart = counted.front().time;

    std::map<Date, int> work;
    std::map<Date, int> unproductive;
    for (const HourlyUsage::Span& span : spans) {
        for (const DateInterval& interval : recorded) {
            const Date from = std::max({ span.start, interval.start, windowStart });
            const Date to = std::min({ span.end, interval.end, end });
            if (!(from < to))
                continue;
            ++work[from];
            --work[to];
            if (span.isUnproductive) {
                ++unproductive[from];
                --unproductive[to];
            }
        }
    }

    std::vector<WorkSegment> result;
    int working = 0;
    int unproductiveWorking = 0;
    for (auto change = work.begin(); change != work.end(); ++change) {
        const auto next = std::next(change);
        if (next == work.end())
            break;
        working += change->second;
        if (const auto entry = unproductive.find(change->first); entry != unproductive.end())
            unproductiveWorking += entry->second;
        if (working < 1)
            continue;
        const Date a = change->first;
        const Date b = next->first;
        const bool isUnproductive = unproductiveWorking >= 1;
        if (!result.empty() && result.back().end == a && result.back().isUnproductive == isUnproductive)
            result.back().end = b;
        else
            result.push_back({ a, b, isUnproductive });
    }
    return result;
}

} // namespace OpenContextHistory

std::vector<int> openContextAxisValues(int budget)
{
    if (budget < 2)
        return { 0, budget };
    return { 0, budget / 2, budget };
}

std::vector<int> splitAxisValues(int positive, int negative)
{
    const double range = static_cast<double>(positive) + negative;
    const auto isWideEnough = [&](int half) { return range != 0 && half / range >= 0.1; };
    const int halfNegative = negative / 2;
    const int halfPositive = positive / 2;
    std::vector<int> values { -negative };
    if (isWideEnough(halfNegative))
        values.push_back(-halfNegative);
    values.push_back(0);
    if (isWideEnough(halfPositive))
        values.push_back(halfPositive);
    values.push_back(positive);
    return values;
}

} // namespace quorvel

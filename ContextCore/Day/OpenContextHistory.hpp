#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ContextCore/Day/HourlyUsage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel {

namespace OpenContextHistory {

// The history of how many contexts were open: the store's open_context_counts rows, and the
// chart of open productive contexts drawn from them.

struct Counts {
    int productive = 0;
    int unproductive = 0;

    friend bool operator==(const Counts&, const Counts&) = default;
};

// The counts in force from `time` until the next record. Lists are oldest first; a day's list
// may begin with the last record before the day.
struct Record {
    Date time;
    Counts counts;

    friend bool operator==(const Record&, const Record&) = default;
};

struct Point {
    Date time;
    int count = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// A background band of the chart: recorded work, unproductive where an unproductive span
// covers it.
struct WorkSegment {
    Date start;
    Date end;
    bool isUnproductive = false;

    friend bool operator==(const WorkSegment&, const WorkSegment&) = default;
};

// The records that hold for the calendar day of `end`, up to `end`: the one in force at the
// day's start, re-timed to it, when it came before the day, then the day's own. Every figure of
// a day starts with the count in force at its start, so a day without a record of its own still
// has its count.
std::vector<Record> dayRecords(std::span<const Record> records, Date end, const AppCalendar& calendar);

// A new record is due when the counts differ from the last record's, or on a new calendar day.
bool needsRecord(int productive, int unproductive, Date at, const std::optional<Record>& last,
    const AppCalendar& calendar);

// The records as they read once one context of the given productivity counts as closed at `at`:
// the counts in force at `at` re-timed to `at`, then every later record, that productivity's
// count lowered by one (never below 0). The store writes them over the rows from `at` on.
std::vector<Record> recordsAfterClose(bool isProductive, Date at, std::span<const Record> records);

// The chart line: the day's records (dayRecords) carried on to `end`.
std::vector<Point> points(std::span<const Record> records, const std::function<int(const Counts&)>& count, Date end,
    const AppCalendar& calendar);

// Where the chart ends: now on today; otherwise the last frame or record, but not past the
// day's last second.
Date chartEnd(std::span<const Record> records, std::optional<Date> lastFrame, Date dayEnd, Date now,
    const AppCalendar& calendar);

// One above the largest of the day's productive counts (the one in force at its start among
// them), the current count and the budget.
int chartTop(std::span<const Record> records, int current, int budget, Date day, const AppCalendar& calendar);

// The count of the last point at or before `time`; none before the first or after the last.
std::optional<int> count(Date time, std::span<const Point> points);

// The hour spacing of a day axis's labels: 6 when a label does not fit into three hours, else 3.
int hourLabelStride(double width, double labelWidth);

// The bands from the start of the day's records (dayRecords) up to `end` where a span overlaps a
// recorded interval.
std::vector<WorkSegment> workSegments(std::span<const HourlyUsage::Span> spans, std::span<const DateInterval> recorded,
    std::span<const Record> records, Date end, const AppCalendar& calendar);

} // namespace OpenContextHistory

// The marks of the open-context chart's axis: 0, half the budget (from a budget of 2) and the
// budget.
std::vector<int> openContextAxisValues(int budget);

// The marks of a chart with `positive` above and `negative` below zero; a half mark only where it
// is at least a tenth of the whole range away.
std::vector<int> splitAxisValues(int positive, int negative);

} // namespace quorvel

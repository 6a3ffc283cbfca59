#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ContextCore/Day/HourlyUsage.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel::OpenContextAverage {

// How many productive contexts were open, on average, during productive recorded work: each
// stretch of work weighs by its length.

struct Day {
    double countSeconds = 0; // productive open count × seconds, summed over productive work
    double seconds = 0; // seconds of productive work counted
    std::optional<int> peak; // the largest productive count among the records

    std::optional<double> average() const;

    friend bool operator==(const Day&, const Day&) = default;
};

// One bar of the week chart: a day with a value, a day without one, or a day still to come.
class Slot {
public:
    enum class Kind { day, unknown, future };

    static Slot day(Day value) { return Slot(Kind::day, value); }
    static Slot unknown() { return Slot(Kind::unknown, std::nullopt); }
    static Slot future() { return Slot(Kind::future, std::nullopt); }

    Kind kind() const { return kind_; }
    const std::optional<Day>& dayValue() const { return day_; }

    friend bool operator==(const Slot&, const Slot&) = default;

private:
    Slot(Kind kind, std::optional<Day> day)
        : kind_(kind)
        , day_(std::move(day))
    {
    }

    Kind kind_;
    std::optional<Day> day_;
};

// The day's totals over the work segments of the open-context chart, up to the chart's end.
Day day(std::span<const OpenContextHistory::Record> records, std::span<const HourlyUsage::Span> spans,
    std::span<const DateInterval> recorded, std::optional<Date> lastFrame, Date dayEnd, Date now,
    const AppCalendar& calendar);

// Productive segments weighed by the productive count in force during each part of them.
Day dayTotals(std::span<const OpenContextHistory::Record> records,
    std::span<const OpenContextHistory::WorkSegment> segments);

// Weighted by each day's productive work; none without any.
std::optional<double> average(std::span<const Day> days);

// The starts of the seven days, Sunday to Saturday, of the week holding the date.
std::vector<Date> weekDays(Date containing, const AppCalendar& calendar);

// "%.1f" of the value rounded to one decimal, halves away from zero.
std::string oneDecimal(double value);

// The value as shown (one decimal) is above the budget.
bool isAboveBudget(double value, int budget);

// One above the larger of the budget and the largest value rounded up.
int chartTop(std::span<const double> values, int budget);

} // namespace quorvel::OpenContextAverage

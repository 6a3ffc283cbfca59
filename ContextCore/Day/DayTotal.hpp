#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ContextCore/Day/HourlyUsage.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"
#include "Foundation/Geometry.hpp"

namespace quorvel::DayTotal {

// One day divided into productive time, productive time over the budget of open productive
// contexts, unproductive time, other elapsed time and, for today, the time that remains.

enum class Kind { productive, overBudget, unproductive, other, remaining };

struct Slice {
    Kind kind = Kind::productive;
    double seconds = 0;

    friend bool operator==(const Slice&, const Slice&) = default;
};

struct Split {
    double productive = 0; // productive recorded time not over budget
    double overBudget = 0;
    double unproductive = 0;
    double other = 0; // elapsed time with neither
    std::optional<double> remaining; // from now to the day's end, while now lies in the day

    // productive, overBudget, unproductive and other, zero ones included, then remaining when
    // there is one.
    std::vector<Slice> slices() const;

    friend bool operator==(const Split&, const Split&) = default;
};

// From the day's hours, work spans and recorded intervals, and its open-count records (the first
// at or before the day's start).
Split split(std::span<const HourlyUsage::Hour> hours, std::span<const HourlyUsage::Span> spans,
    std::span<const DateInterval> recorded, std::span<const OpenContextHistory::Record> openCounts, int budget, Date start,
    Date end, Date now);

// From summed seconds; `productive` includes the over-budget part.
Split split(double productive, double overBudget, double unproductive, Date start, Date end, Date now);

// Recorded productive work while more productive contexts were open than the budget allows.
double overBudget(std::span<const HourlyUsage::Span> spans, std::span<const DateInterval> recorded,
    std::span<const OpenContextHistory::Record> openCounts, int budget, Date end);

// The slice of the round chart (a full circle inscribed in the area, from the top clockwise)
// under a point; none outside the circle or without positive slices.
std::optional<Kind> kind(Point point, Size size, std::span<const Slice> slices);

// part / total in percent, rounded half away from zero; 0 without a positive total.
int percent(double part, double total);

} // namespace quorvel::DayTotal

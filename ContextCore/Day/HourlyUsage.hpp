#pragma once

#include <span>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel::HourlyUsage {

// A stretch of work: one activity or provisional piece, marked by its context's productivity.
// A span whose end is not after its start counts nothing.
struct Span {
    Date start;
    Date end;
    bool isUnproductive = false;

    friend bool operator==(const Span&, const Span&) = default;
};

// Recorded seconds of productive and unproductive work in one hour (0 to 23) of the day.
struct Hour {
    int hour = 0;
    double productive = 0;
    double unproductive = 0;

    friend bool operator==(const Hour&, const Hour&) = default;
};

// One stretch of a day's clock hour: from one instant whose minute and second are 0 to the
// next (or to the day's end), with the calendar's hour of its start. On a day with a clock
// change the stretches follow the real instants: a skipped hour has no stretch and a repeated
// hour two with the same `hour`. Every layer of the day screen places hours by these instants.
struct Slot {
    int hour = 0;
    Date start;
    Date end;

    friend bool operator==(const Slot&, const Slot&) = default;
};

// The clock-hour stretches from `dayStart` to one calendar day later, in time order.
std::vector<Slot> slots(Date dayStart, const AppCalendar& calendar);

// Exactly 24 hours, element i for hour i: for every span and slot, the part of the span inside
// the slot that the recorded intervals (sorted by start) cover. Spans count on their own, so two
// spans over one recorded moment both count it.
std::vector<Hour> hours(
    std::span<const Span> spans, std::span<const DateInterval> recorded, Date dayStart, const AppCalendar& calendar);

// The top of the chart's minute axis: the largest value in minutes rounded up to a multiple of
// 10, never below 10.
int axisTopMinutes(std::span<const double> seconds);

} // namespace quorvel::HourlyUsage

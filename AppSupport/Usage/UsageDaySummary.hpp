#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ContextCore/Day/OpenContextHistory.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel::UsageDaySummary {

// The open-context figures of one day for its usage summary.
struct OpenCounts {
    std::int64_t maxProductive = 0;
    std::int64_t maxTotal = 0; // productive and unproductive together
    std::int64_t overBudgetMinutes = 0; // recorded minutes with more productive contexts open than the budget
    std::int64_t recordedMinutes = 0;

    bool operator==(const OpenCounts&) const = default;
};

// The figures of `day` from the open-context records (sorted by time; each holds until the next,
// the last until the day's end) and the recorded intervals (sorted by start). A record's part
// outside the day does not count; minutes are rounded to the nearest, halves up.
OpenCounts openCounts(DateInterval day, std::span<const OpenContextHistory::Record> records,
    std::span<const DateInterval> recorded, std::int64_t budget);

// The starts of the days still to summarise, oldest first: from the day after the one holding
// `after`, but at most `maxDays` days back, up to yesterday; a day only once `delay` seconds
// have passed since it ended. Empty when a day boundary cannot be formed.
std::vector<Date> days(Date after, Date now, const AppCalendar& calendar, int maxDays, double delay);

} // namespace quorvel::UsageDaySummary

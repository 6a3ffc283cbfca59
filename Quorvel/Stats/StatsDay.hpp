#pragma once

#include <vector>

#include "ContextCore/Day/DayContextLayout.hpp"
#include "ContextCore/Day/OpenContextAverage.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// What the statistics section shows: one loaded day with the averages of its own week.
struct StatsDay {
    Date date; // the day model's loaded date
    DayContextLayout layout; // without today's extra open-context rows
    std::vector<Date> weekDays;
    std::vector<OpenContextAverage::Slot> weekSlots;
};

} // namespace quorvel

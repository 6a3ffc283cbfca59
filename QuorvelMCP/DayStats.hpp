#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Json.hpp"

namespace quorvel {

// get_day_stats: a day's time in whole minutes, as the statistics page shows it. Every figure
// is rounded once from its seconds.
struct DayStats {
    struct Day {
        std::int64_t productiveMinutes = 0; // productive time not over the budget
        std::int64_t overBudgetMinutes = 0;
        std::int64_t unproductiveMinutes = 0;
        std::int64_t otherMinutes = 0; // the rest of the elapsed day
        std::optional<std::int64_t> remainingMinutes; // until the end of today; today only

        Json json() const;
        friend bool operator==(const Day&, const Day&) = default;
    };
    struct Hour {
        int hour = 0;
        std::int64_t productiveMinutes = 0;
        std::int64_t unproductiveMinutes = 0;

        Json json() const;
        friend bool operator==(const Hour&, const Hour&) = default;
    };
    struct Project {
        std::string name;
        std::int64_t minutes = 0;

        Json json() const;
        friend bool operator==(const Project&, const Project&) = default;
    };
    struct Context {
        std::int64_t id = 0;
        std::string name;
        std::string productivity; // "productive" or "unproductive"
        std::optional<std::string> project;
        std::int64_t minutes = 0;

        Json json() const;
        friend bool operator==(const Context&, const Context&) = default;
    };

    std::string date; // YYYY-MM-DD
    int budget = 0;
    std::int64_t recordedMinutes = 0;
    Day day;
    std::vector<Hour> hours; // the clock hours with any time, in clock order
    std::vector<Project> projects; // most time first
    std::vector<Context> contexts; // most time first
    std::int64_t unassignedMinutes = 0;

    Json json() const;
};

} // namespace quorvel

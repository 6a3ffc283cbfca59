#pragma once

#include <string>

#include "ContextCore/DayTotal.hpp"

namespace quorvel {

// The two numbers the flow bar and the menu bar show of a day: productive seconds (over budget
// included) and worked seconds (productive and unproductive).
struct FlowBarTotals {
    double productiveSeconds = 0;
    double totalSeconds = 0;

    FlowBarTotals() = default;
    FlowBarTotals(double productiveSeconds, double totalSeconds)
        : productiveSeconds(productiveSeconds)
        , totalSeconds(totalSeconds)
    {
    }
    explicit FlowBarTotals(const DayTotal::Split& split);

    int productivePercent() const;
    // "42%"
    std::string ratioText() const;
    // Productive time as hours and minutes, "1:05"; minutes rounded half away from zero.
    std::string hoursMinutesText() const;

    friend bool operator==(const FlowBarTotals&, const FlowBarTotals&) = default;
};

} // namespace quorvel

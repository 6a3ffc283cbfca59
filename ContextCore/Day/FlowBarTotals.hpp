#pragma once

#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Day/DayTotal.hpp"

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
    // Productive and worked time as localized durations ("1 h 5 min").
    std::string productiveTimeText(AppLanguage::Resolved language) const;
    std::string totalTimeText(AppLanguage::Resolved language) const;

    // Any duration as the labels of the inspector, charts, treemap and flow bar show it: whole
    // minutes (rounded half away from zero), with hours from 60 minutes on.
    static std::string durationText(double seconds, AppLanguage::Resolved language);

    friend bool operator==(const FlowBarTotals&, const FlowBarTotals&) = default;
};

} // namespace quorvel

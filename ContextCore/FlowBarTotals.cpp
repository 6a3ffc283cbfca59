#include "ContextCore/FlowBarTotals.hpp"

#include <cmath>
#include <cstdio>

namespace quorvel {

FlowBarTotals::FlowBarTotals(const DayTotal::Split& split)
    : productiveSeconds(split.productive + split.overBudget)
    , totalSeconds(productiveSeconds + split.unproductive)
{
}

int FlowBarTotals::productivePercent() const { return DayTotal::percent(productiveSeconds, totalSeconds); }

std::string FlowBarTotals::ratioText() const { return std::to_string(productivePercent()) + "%"; }

std::string FlowBarTotals::hoursMinutesText() const
{
    const long long minutes = std::llround(productiveSeconds / 60);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", minutes / 60, minutes % 60);
    return buffer;
}

} // namespace quorvel

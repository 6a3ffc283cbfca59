#include "ContextCore/Day/FlowBarTotals.hpp"

#include <cmath>
#include <cstdio>

#include "ContextCore/Text/LocalizedStrings.hpp"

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

std::string FlowBarTotals::productiveTimeText(AppLanguage::Resolved language) const
{
    return durationText(productiveSeconds, language);
}

std::string FlowBarTotals::totalTimeText(AppLanguage::Resolved language) const
{
    return durationText(totalSeconds, language);
}

std::string FlowBarTotals::durationText(double seconds, AppLanguage::Resolved language)
{
    const long long minutes = std::llround(seconds / 60);
    if (minutes < 60)
        return localizedString(localized::flowBarDurationMinutes(minutes), language);
    return localizedString(localized::flowBarDurationHoursMinutes(minutes / 60, minutes % 60), language);
}

} // namespace quorvel

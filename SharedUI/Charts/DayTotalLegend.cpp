#include "SharedUI/Charts/DayTotalLegend.hpp"

#include <algorithm>

#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Day/FlowBarTotals.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"

namespace quorvel {

std::optional<ColorToken> DayTotalSwatch::color(DayTotal::Kind kind)
{
    switch (kind) {
    case DayTotal::Kind::productive:
        return ColorToken::productive;
    case DayTotal::Kind::overBudget:
        return ColorToken::overBudget;
    case DayTotal::Kind::unproductive:
        return ColorToken::unproductive;
    case DayTotal::Kind::other:
        return ColorToken::neutralFill;
    case DayTotal::Kind::remaining:
        break;
    }
    return std::nullopt;
}

std::string DayTotalSwatch::title(DayTotal::Kind kind, AppLanguage::Resolved language)
{
    switch (kind) {
    case DayTotal::Kind::productive:
        return localizedString("contextProductivityProductive", language);
    case DayTotal::Kind::overBudget:
        return localizedString("dayTotalProductiveOverBudget", language);
    case DayTotal::Kind::unproductive:
        return localizedString("contextProductivityUnproductive", language);
    case DayTotal::Kind::other:
        return localizedString("dayTotalOther", language);
    case DayTotal::Kind::remaining:
        break;
    }
    return localizedString("dayTotalRemaining", language);
}

std::string DayTotalLegend::durationText(double seconds, AppLanguage::Resolved language)
{
    return seconds > 0 ? CalendarDates::durationText(seconds, language) : FlowBarTotals::durationText(0, language);
}

std::string DayTotalLegend::shareText(double seconds, double dayLength)
{
    return std::to_string(DayTotal::percent(seconds, dayLength)) + "%";
}

DayTotalLegend::Layout DayTotalLegend::layout(const TextMeasure& measure) const
{
    constexpr double swatchGap = 6;
    constexpr double afterTitle = 24;
    constexpr double afterDuration = 12;
    const double line = std::max(ChartFrame::lineHeight(TextStyle::subheadline), DayTotalSwatch::side);
    const double rowHeight = line + 2 * rowPadding;

    Layout result;
    double titleColumn = 0;
    double durationColumn = 0;
    double shareColumn = 0;
    for (const auto& slice : slices) {
        Row row;
        row.kind = slice.kind;
        row.titleText = DayTotalSwatch::title(slice.kind, language);
        row.durationText = durationText(slice.seconds, language);
        row.shareText = shareText(slice.seconds, dayLength);
        row.opacity = !highlight || *highlight == slice.kind ? 1.0 : faded;
        titleColumn = std::max(titleColumn, measure(row.titleText, TextStyle::subheadline));
        durationColumn = std::max(durationColumn, measure(row.durationText, TextStyle::subheadline));
        shareColumn = std::max(shareColumn, measure(row.shareText, TextStyle::subheadline));
        result.rows.push_back(std::move(row));
    }
    const double titleX = DayTotalSwatch::side + swatchGap;
    const double durationX = titleX + titleColumn + afterTitle;
    const double shareX = durationX + durationColumn + afterDuration;
    for (std::size_t index = 0; index < result.rows.size(); ++index) {
        Row& row = result.rows[index];
        const double top = static_cast<double>(index) * rowHeight + rowPadding;
        row.swatch = { 0, top + (line - DayTotalSwatch::side) / 2, DayTotalSwatch::side, DayTotalSwatch::side };
        row.title = { titleX, top, titleColumn, line };
        row.duration = { durationX, top, durationColumn, line };
        row.share = { shareX, top, shareColumn, line };
    }
    if (!result.rows.empty())
        result.size = { shareX + shareColumn, rowHeight * static_cast<double>(result.rows.size()) };
    return result;
}

std::optional<DayTotal::Kind> DayTotalLegend::kind(double y) const
{
    if (!(height > 0) || slices.empty())
        return std::nullopt;
    const double index = y / (height / static_cast<double>(slices.size()));
    if (index < 0 || index >= static_cast<double>(slices.size()))
        return std::nullopt;
    return slices[static_cast<std::size_t>(index)].kind;
}

} // namespace quorvel

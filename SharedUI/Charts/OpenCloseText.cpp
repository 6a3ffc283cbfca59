#include "SharedUI/Charts/OpenCloseText.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"

namespace quorvel::OpenCloseText {

namespace {

template <typename MakeSwatch>
std::vector<StatsLegend::Item> legend(
    OpenCloseCounts::Selection selection, AppLanguage::Resolved language, MakeSwatch swatch)
{
    std::vector<StatsLegend::Item> items { { localizedString("openCloseOpened", language), {} },
        { localizedString("openCloseClosed", language), {} } };
    for (const ContextProductivity productivity : OpenCloseCounts::productivities(selection)) {
        items[0].swatches.push_back(swatch(productivity, ContextStatus::open));
        items[1].swatches.push_back(swatch(productivity, ContextStatus::closed));
    }
    return items;
}

} // namespace

std::string line(const std::string& leading, int opened, int closed, AppLanguage::Resolved language)
{
    return leading + " · "
        + localizedString(
            LocalizedStringResource("openCloseSummary", { std::int64_t { opened }, std::int64_t { closed } }), language);
}

OpenCloseHover hover(double x, const std::string& title, const std::vector<Count>& counts, const Rect& plot,
    const Rect& bounds, AppLanguage::Resolved language, const TextMeasure& measure)
{
    constexpr TextStyle style = TextStyle::caption2Semibold;
    const double lineHeight = ChartFrame::lineHeight(style);
    OpenCloseHover hover;
    hover.x = x;
    for (const Count& count : counts) {
        hover.description += (hover.description.empty() ? "" : ", ")
            + line(quorvel::title(count.productivity, language), count.opened, count.closed, language);
    }
    hover.description = title + ": " + hover.description;

    if (counts.size() == 1) {
        const HoverMarker marker = ChartFrame::hoverMarker(
            x, line(title, counts[0].opened, counts[0].closed, language), hover.description, plot, bounds, measure);
        hover.chip = marker.chip.frame;
        hover.title = marker.chip.text;
        hover.titleFrame = { hover.chip.x + 6, hover.chip.y + 2, hover.chip.width - 12, lineHeight };
        return hover;
    }

    hover.capsule = false;
    hover.title = title;
    double width = measure(title, style);
    for (const Count& count : counts) {
        OpenCloseHover::Row row;
        row.productivity = count.productivity;
        row.line = line(quorvel::title(count.productivity, language), count.opened, count.closed, language);
        width = std::max(width, OpenCloseHover::swatchSide + OpenCloseHover::swatchGap + measure(row.line, style));
        hover.rows.push_back(std::move(row));
    }
    const double lines = static_cast<double>(counts.size() + 1);
    const double chipWidth = width + 12;
    const double chipHeight = lines * lineHeight + (lines - 1) * OpenCloseHover::rowSpacing + 4;
    const double left = std::clamp(x - chipWidth / 2, bounds.x, std::max(bounds.x, bounds.maxX() - chipWidth));
    const double top = std::clamp(plot.y - chipHeight, bounds.y, std::max(bounds.y, bounds.maxY() - chipHeight));
    hover.chip = { left, top, chipWidth, chipHeight };
    hover.titleFrame = { left + 6, top + 2, width, lineHeight };
    double y = hover.titleFrame.maxY() + OpenCloseHover::rowSpacing;
    for (auto& row : hover.rows) {
        const double side = OpenCloseHover::swatchSide;
        row.swatch = { left + 6, y + (lineHeight - side) / 2, side, side };
        row.text = { row.swatch.maxX() + OpenCloseHover::swatchGap, y,
            width - side - OpenCloseHover::swatchGap, lineHeight };
        y += lineHeight + OpenCloseHover::rowSpacing;
    }
    return hover;
}

ColorToken strongColor(ContextProductivity productivity)
{
    return productivity == ContextProductivity::productive ? ColorToken::productive : ColorToken::unproductive;
}

ColorToken softColor(ContextProductivity productivity)
{
    return productivity == ContextProductivity::productive ? ColorToken::productiveSoft : ColorToken::unproductiveSoft;
}

std::vector<StatsLegend::Item> openCloseLegend(OpenCloseCounts::Selection selection, AppLanguage::Resolved language)
{
    return legend(selection, language, [](ContextProductivity productivity, ContextStatus status) {
        return StatsLegend::Swatch::square(
            status == ContextStatus::open ? strongColor(productivity) : softColor(productivity));
    });
}

std::vector<StatsLegend::Item> cumulativeLegend(OpenCloseCounts::Selection selection, AppLanguage::Resolved language)
{
    return legend(selection, language, [](ContextProductivity productivity, ContextStatus status) {
        return StatsLegend::Swatch::line(strongColor(productivity), status == ContextStatus::closed);
    });
}

} // namespace quorvel::OpenCloseText

#include "SharedUI/Charts/StatsLegend.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"

namespace quorvel {

namespace {

std::vector<StatsLegend::Item> productivity(ColorToken productive, ColorToken unproductive, AppLanguage::Resolved language)
{
    return { { localizedString("contextProductivityProductive", language), { StatsLegend::Swatch::square(productive) } },
        { localizedString("contextProductivityUnproductive", language), { StatsLegend::Swatch::square(unproductive) } } };
}

} // namespace

StatsLegend::Layout StatsLegend::layout(const TextMeasure& measure) const
{
    const double height = std::max(ChartFrame::lineHeight(TextStyle::subheadline), squareSide);
    Layout result;
    double x = 0;
    for (const Item& item : items) {
        if (!result.entries.empty())
            x += entrySpacing;
        Entry entry;
        for (const Swatch& swatch : item.swatches) {
            if (!entry.swatches.empty())
                x += swatchGap;
            const double width = swatch.shape == Swatch::Shape::square ? squareSide : lineWidth;
            entry.swatches.push_back({ swatch, { x, (height - squareSide) / 2, width, squareSide } });
            x += width;
        }
        if (!entry.swatches.empty())
            x += titleGap;
        const double titleWidth = measure(item.title, TextStyle::subheadline);
        entry.title = { x, 0, titleWidth, height };
        entry.text = item.title;
        x += titleWidth;
        result.entries.push_back(std::move(entry));
    }
    result.size = { x, items.empty() ? 0 : height };
    return result;
}

std::vector<StatsLegend::Item> StatsLegend::softProductivityItems(AppLanguage::Resolved language)
{
    return productivity(ColorToken::productiveSoft, ColorToken::unproductiveSoft, language);
}

std::vector<StatsLegend::Item> StatsLegend::productivityItems(AppLanguage::Resolved language)
{
    return productivity(ColorToken::productive, ColorToken::unproductive, language);
}

} // namespace quorvel

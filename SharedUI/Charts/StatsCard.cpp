#include "SharedUI/Charts/StatsCard.hpp"

#include <algorithm>

namespace quorvel {

double StatsCard::lineWidth(const TextMeasure& measure) const
{
    double width = measure(title, titleStyle);
    if (controls)
        width += spacing + controls->width;
    if (accessory)
        width += 2 * spacing + accessory->width; // around the spacer
    return width;
}

StatsCard::Header StatsCard::header(double width, const TextMeasure& measure) const
{
    Header result;
    result.wrapped = wrapsAccessory && accessory && lineWidth(measure) > width;
    const bool accessoryOnLine = accessory && !result.wrapped;

    double trailing = accessoryOnLine ? 2 * spacing + accessory->width : 0;
    if (controls)
        trailing += spacing + controls->width;
    const double titleWidth = std::clamp(width - trailing, 0.0, measure(title, titleStyle));
    result.title = { 0, 0, titleWidth, lineHeight };
    if (controls)
        result.controls = Rect { titleWidth + spacing, (lineHeight - controls->height) / 2, controls->width, controls->height };
    result.height = lineHeight;
    if (accessory) {
        const double top = result.wrapped ? lineHeight + wrapGap : (lineHeight - accessory->height) / 2;
        result.accessory = Rect { width - accessory->width, top, accessory->width, accessory->height };
        if (result.wrapped)
            result.height = lineHeight + wrapGap + accessory->height;
    }
    return result;
}

double StatsCard::idealWidth(double contentWidth, const TextMeasure& measure) const
{
    return std::max(lineWidth(measure), contentWidth) + 2 * margin;
}

StatsCard::Layout StatsCard::layout(
    double width, const std::function<double(double)>& contentHeight, const TextMeasure& measure) const
{
    const double inner = std::max(0.0, width - 2 * margin);
    Layout result;
    result.header = header(inner, measure);
    const auto move = [](Rect& rect) {
        rect.x += margin;
        rect.y += margin;
    };
    move(result.header.title);
    if (result.header.controls)
        move(*result.header.controls);
    if (result.header.accessory)
        move(*result.header.accessory);
    const double top = margin + result.header.height + headerGap;
    result.content = { margin, top, inner, contentHeight(inner) };
    result.height = top + result.content.height + margin;
    return result;
}

} // namespace quorvel

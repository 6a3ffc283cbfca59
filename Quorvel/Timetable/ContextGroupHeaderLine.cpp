#include "Quorvel/Timetable/ContextGroupHeaderLine.hpp"

namespace quorvel {

namespace {

bool contains(const Rect& rect, Point point)
{
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

} // namespace

ContextGroupHeaderLine ContextGroupHeaderLine::make(
    const ContextRowPlacement::Header& header, double columnWidth, Widths widths)
{
    ContextGroupHeaderLine line;
    line.header = { 0, header.y, columnWidth, header.height() };
    line.isCollapsible = header.isExpanded.has_value();
    line.baseline = header.y + header.height() - (header.isSubheader ? 2 : 4);
    const double textTop = header.y;
    const double textHeight = line.baseline - textTop;
    line.title = { leadingPadding, textTop, widths.title, textHeight };
    double trailing = columnWidth - trailingPadding;
    if (header.isExpanded) {
        line.chevron = Rect { trailing - chevronWidth, textTop, chevronWidth, textHeight };
        trailing -= chevronWidth + spacing;
    }
    line.count = { trailing - widths.count, textTop, widths.count, textHeight };
    if (header.sortGroup) {
        const double left = line.title.maxX() + spacing;
        // Between the picker and the count stands the spacer, with the stack's spacing on its sides.
        const double offered = line.count.minX() - 2 * spacing - left;
        line.picker = widths.fullPicker <= offered ? Picker::full : Picker::compact;
        const double width = line.picker == Picker::full ? widths.fullPicker : widths.compactPicker;
        line.pickerFrame = Rect { left, line.baseline + 2 - pickerHeight, width, pickerHeight };
    }
    return line;
}

bool ContextGroupHeaderLine::togglesAt(Point point) const
{
    return isCollapsible && contains(this->header, point) && !(pickerFrame && contains(*pickerFrame, point));
}

} // namespace quorvel

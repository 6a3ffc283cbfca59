#include "Quorvel/Timetable/ContextNameRow.hpp"

#include "Quorvel/Timetable/ContextRowPlacement.hpp"

namespace quorvel {

ContextNameRow ContextNameRow::make(double y, double columnWidth, std::optional<double> badgeHeight)
{
    ContextNameRow row;
    row.button = { 8, y + 3, columnWidth - 14, ContextRowPlacement::rowHeight - 6 };
    row.content = { row.button.x + 6, row.button.y + 6, row.button.width - 12, row.button.height - 6 };
    row.firstLine = { row.content.x, row.content.y, row.content.width, firstLineHeight };
    double next = row.firstLine.y + firstLineHeight + lineSpacing;
    if (badgeHeight) {
        row.projectLine = Rect { row.content.x, next, row.content.width, *badgeHeight };
        next += *badgeHeight + lineSpacing;
    }
    row.latestTop = next;
    row.latestLines = badgeHeight ? 1 : 2;
    return row;
}

} // namespace quorvel

#pragma once

#include <cstdint>
#include <optional>

#include <QPointF>
#include <QSizeF>

#include "Quorvel/Timetable/ContextGroupHeaderLine.hpp"
#include "Quorvel/Timetable/DayTimetableWidget.hpp"
#include "SharedUI/Contexts/ContextNameLine.hpp"

class QFont;
class QPainter;

namespace quorvel {

// Paints the timetable from its model for a scroll offset and a visible size: the rows, then
// the header pinned at the top, the name column pinned at the leading edge, and the corner. The
// row of a context being dragged is drawn dimmed, in the name column and in the time area.
class DayTimetablePainter {
public:
    DayTimetablePainter(const DayTimetable& model, const DayTimetableWidget::ProjectLookup& projects, QPainter& painter,
        QPointF offset, QSizeF visible, std::optional<std::int64_t> dragging);

    void paint();

    // Where a group header's parts lie in the name column, as the column's fonts measure them.
    static ContextGroupHeaderLine headerLine(const DayTimetable& model, const ContextRowPlacement::Header& header);
    // Where a row's name and its marks lie on the row's first line, in the name column.
    static ContextNameLine nameLine(const DayTimetable& model, const ContextRowPlacement::PlacedRow& placed);

private:
    void paintRows();
    void paintRow(const ContextRowPlacement::PlacedRow& placed);
    void paintHeader();
    // The widths of an hour label and of the now marker's badge, as drawn.
    static double hourLabelWidth(const CalendarDates::HourLabelParts& parts);
    static double nowBadgeWidth(const std::string& text);
    void paintHourLabel(double x, const CalendarDates::HourLabelParts& parts);
    void paintEventBlock(const QRectF& frame, const CalendarEvent& event, bool allDay);
    void paintNowLabel(double x, const std::string& text);
    void paintNameColumn();
    void paintGroupHeader(const ContextRowPlacement::Header& header);
    void paintNameRow(const ContextRowPlacement::PlacedRow& placed);
    void paintCorner();
    static QFont nameFont(bool selected);

    const DayTimetable& model_;
    const DayTimetableWidget::ProjectLookup& projects_;
    QPainter& painter_;
    QPointF offset_;
    QSizeF visible_;
    std::optional<std::int64_t> dragging_;
    double top_;
    double nameWidth_;
};

} // namespace quorvel

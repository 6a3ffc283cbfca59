#pragma once

#include "Quorvel/Timetable/ActivityRow.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

class QPainter;

namespace quorvel::ActivityRowPainter {

Rgba color(ActivityRow::BarColor color);
// Paints the row's two lanes, bars first and provisional outlines over them, in row coordinates.
void paint(QPainter& painter, const ActivityRow& row);

} // namespace quorvel::ActivityRowPainter

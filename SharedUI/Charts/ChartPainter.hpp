#pragma once

#include <vector>

#include <QPainter>
#include <QRectF>

#include "Foundation/Geometry.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"
#include "SharedUI/Charts/OpenCloseText.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel::ChartPainter {

// The strokes and texts all charts share, drawn from a chart model's geometry.

QRectF qtRect(const Rect& rect);
// Grid lines across the plot at the labels' heights, the labels after the plot's trailing edge.
void drawValueAxis(QPainter& painter, const Rect& plot, const std::vector<AxisLabel>& labels);
// Hour labels centred under their x, below the plot.
void drawHourAxis(QPainter& painter, const Rect& plot, const std::vector<AxisLabel>& labels);
// A 1-point horizontal rule across the plot.
void drawRule(QPainter& painter, const Rect& plot, double y, bool dashed);
// A one-line text on a capsule fill, optionally with a hairline border.
void drawChip(QPainter& painter, const ChartChip& chip, TextStyle style, ColorToken ink, ColorToken fill, bool bordered);
// The rule at the hovered time over the plot's height and its chip.
void drawHoverMarker(QPainter& painter, const Rect& plot, const HoverMarker& marker);
// The rule of the open-and-close charts' hover and its chip: one line on a capsule, or a title
// and rows of counts on a rounded rectangle.
void drawOpenCloseHover(QPainter& painter, const Rect& plot, const OpenCloseHover& hover);

} // namespace quorvel::ChartPainter

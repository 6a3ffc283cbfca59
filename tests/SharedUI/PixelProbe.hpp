#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "Foundation/Geometry.hpp"

namespace quorvel::test {

// The widget drawn offscreen at its current size, one pixel per point.
QImage grabbed(QWidget& widget);

// The pixel at the centre of a rectangle of the model's geometry.
QColor centre(const QImage& image, const Rect& rect);

// Whether two colours are within `tolerance` on each channel (alpha ignored: grabs are opaque).
bool near(const QColor& actual, const QColor& expected, int tolerance = 6);

// A colour drawn at `alpha` over an opaque background.
QColor over(const QColor& color, double alpha, const QColor& background);

} // namespace quorvel::test

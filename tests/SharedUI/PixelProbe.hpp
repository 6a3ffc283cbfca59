#pragma once

#include <string>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "Foundation/Geometry.hpp"

namespace quorvel::test {

// The widget drawn offscreen at its current size, one pixel per point.
QImage grabbed(QWidget& widget);

// The pixel at the centre of a rectangle of the model's geometry.
QColor centre(const QImage& image, const Rect& rect);

// Whether two colours are within `tolerance` on each channel (alpha ignored: grabs are opaque).
bool near(const QColor& actual, const QColor& expected, int tolerance = 6);

// Whether some pixel of the area is within `tolerance` of the colour.
bool holds(const QImage& image, const QRect& area, const QColor& color, int tolerance = 12);

// Saves the widget's picture as <name>.png in the folder that the environment variable
// `folderVariable` names, for a look by eye; nothing when it is not set.
void keepPicture(QWidget& widget, const char* folderVariable, const std::string& name);

// A colour drawn at `alpha` over an opaque background.
QColor over(const QColor& color, double alpha, const QColor& background);

// The colour most pixels of the area have: what the area's text or symbols are drawn on.
QColor background(const QImage& image, const QRect& area);
// How legible what is drawn in the area is: the highest contrast ratio (1 to 21, as the web's
// accessibility guidelines count it) of any of its pixels against the area's background.
double inkContrast(const QImage& image, const QRect& area);

} // namespace quorvel::test

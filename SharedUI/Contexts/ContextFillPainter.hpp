#pragma once

#include <QRectF>

#include "SharedUI/Contexts/ContextFill.hpp"

class QPainter;

namespace quorvel::ContextFillPainter {

// Each fills exactly `frame`, nothing outside it.
void paint(QPainter& painter, const QRectF& frame, const ContextFill& fill);
void paint(QPainter& painter, const QRectF& frame, const ProvisionalFill& fill);

} // namespace quorvel::ContextFillPainter

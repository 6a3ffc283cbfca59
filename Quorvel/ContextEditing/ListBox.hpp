#pragma once

#include <QWidget>

class QPainter;
class QRectF;

namespace quorvel {

// The box the edit sheets' lists stand on: a faint fill of the primary ink in a rounded
// rectangle (radius 10) with a thin border of it. Its children are drawn over it.
class ListBox : public QWidget {
public:
    using QWidget::QWidget;

    static void paint(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

#pragma once

#include <QWidget>

#include "Quorvel/Projects/ProjectIconCircle.hpp"

class QColor;
class QPainter;
class QPointF;
class QRectF;

namespace quorvel {

// Draws a ProjectIconCircle at its size.
class ProjectIconCircleWidget : public QWidget {
public:
    explicit ProjectIconCircleWidget(ProjectIconCircle circle, QWidget* parent = nullptr);

    const ProjectIconCircle& circle() const { return circle_; }
    void setCircle(ProjectIconCircle circle);

    // The circle filling `rect`, with the symbol centred at its font size.
    static void paint(QPainter& painter, const QRectF& rect, const ProjectIconCircle& circle, qreal pixelRatio);
    // A symbol as large as a glyph of `points` points, centred on `centre`, in `ink`. Our symbols
    // keep a margin inside their square that a font's glyph does not, so the square is larger.
    static void paintSymbol(QPainter& painter, QPointF centre, std::string_view symbol, double points, const QColor& ink,
        qreal pixelRatio);
    static constexpr double symbolSquarePerPoint = 1.35;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectIconCircle circle_;
};

} // namespace quorvel

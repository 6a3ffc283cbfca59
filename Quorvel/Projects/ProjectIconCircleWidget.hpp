#pragma once

#include <QWidget>

#include "Quorvel/Projects/ProjectIconCircle.hpp"

class QPainter;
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectIconCircle circle_;
};

} // namespace quorvel

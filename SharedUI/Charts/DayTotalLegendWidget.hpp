#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "SharedUI/Charts/DayTotalLegend.hpp"

class QPainter;

namespace quorvel {

// Paints a DayTotalLegend at its own size; the row under the pointer goes to `onHover`.
class DayTotalLegendWidget : public QWidget {
public:
    explicit DayTotalLegendWidget(DayTotalLegend legend, QWidget* parent = nullptr);

    void setLegend(DayTotalLegend legend);
    // Where the legend reports the kind of the row under the pointer (none when it leaves).
    void setHoverHandler(std::function<void(std::optional<DayTotal::Kind>)> handler) { onHover_ = std::move(handler); }
    QSize sizeHint() const override;

    // The rows of a laid-out legend and a swatch, from the origin given; shared with the chart.
    static void paint(QPainter& painter, const DayTotalLegend::Layout& layout, QPointF origin);
    static void paintSwatch(QPainter& painter, DayTotal::Kind kind, const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    DayTotalLegend legend_;
    std::function<void(std::optional<DayTotal::Kind>)> onHover_;
};

// The colour key of one kind, at 10 × 10 points.
class DayTotalSwatchWidget : public QWidget {
public:
    explicit DayTotalSwatchWidget(DayTotalSwatch swatch, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DayTotalSwatch swatch_;
};

} // namespace quorvel

#pragma once

#include <optional>

#include <QWidget>

#include "SharedUI/Charts/DayTotalChart.hpp"

namespace quorvel {

// Paints a DayTotalChart at the widget's width (its height follows from the arrangement) and
// feeds it the pointer.
class DayTotalChartWidget : public QWidget {
public:
    explicit DayTotalChartWidget(DayTotalChart chart, QWidget* parent = nullptr);

    const DayTotalChart& chart() const { return chart_; }
    // New values; the pointer's hover stays.
    void setChart(DayTotalChart chart);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hoverChanged();
    // The chart laid out at the widget's width, kept until the values, the hover or the width
    // change: the pointer's move and the paint share it.
    const DayTotalChart::Layout& laidOut() const;

    DayTotalChart chart_;
    mutable std::optional<DayTotalChart::Layout> layout_;
    mutable int layoutWidth_ = 0;
};

} // namespace quorvel

#pragma once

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

    DayTotalChart chart_;
};

} // namespace quorvel

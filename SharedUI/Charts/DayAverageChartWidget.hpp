#pragma once

#include "SharedUI/Charts/DayAverageChart.hpp"
#include "SharedUI/Charts/TimeChartWidget.hpp"

namespace quorvel {

// Paints a DayAverageChart at the widget's size.
class DayAverageChartWidget : public TimeChartWidget<DayAverageChart> {
public:
    using TimeChartWidget::TimeChartWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

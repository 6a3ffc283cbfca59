#pragma once

#include "SharedUI/Charts/HourlyUsageChart.hpp"
#include "SharedUI/Charts/TimeChartWidget.hpp"

namespace quorvel {

// Paints an HourlyUsageChart at the widget's size.
class HourlyUsageChartWidget : public TimeChartWidget<HourlyUsageChart> {
public:
    using TimeChartWidget::TimeChartWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

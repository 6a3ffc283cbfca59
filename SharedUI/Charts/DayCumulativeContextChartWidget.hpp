#pragma once

#include "SharedUI/Charts/DayCumulativeContextChart.hpp"
#include "SharedUI/Charts/TimeChartWidget.hpp"

namespace quorvel {

// Paints a DayCumulativeContextChart at the widget's size.
class DayCumulativeContextChartWidget : public TimeChartWidget<DayCumulativeContextChart> {
public:
    using TimeChartWidget::TimeChartWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

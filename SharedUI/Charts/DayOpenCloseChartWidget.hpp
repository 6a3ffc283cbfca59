#pragma once

#include "SharedUI/Charts/DayOpenCloseChart.hpp"
#include "SharedUI/Charts/TimeChartWidget.hpp"

namespace quorvel {

// Paints a DayOpenCloseChart at the widget's size.
class DayOpenCloseChartWidget : public TimeChartWidget<DayOpenCloseChart> {
public:
    using TimeChartWidget::TimeChartWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

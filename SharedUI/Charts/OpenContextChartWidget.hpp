#pragma once

#include "SharedUI/Charts/OpenContextChart.hpp"
#include "SharedUI/Charts/TimeChartWidget.hpp"

namespace quorvel {

// Paints an OpenContextChart at the widget's size. It has no height of its own: the caller sizes
// it.
class OpenContextChartWidget : public TimeChartWidget<OpenContextChart> {
public:
    using TimeChartWidget::TimeChartWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel

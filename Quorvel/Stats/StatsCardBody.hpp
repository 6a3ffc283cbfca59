#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "SharedUI/Charts/DayStatsView.hpp"

namespace quorvel {

// The body of a statistics card: its chart, or the empty state (a centred secondary text that
// keeps its height while invisible), or a clear area. The chart is 150 points high unless it
// follows its own height for a width.
class StatsCardBody : public QWidget {
public:
    // `fixedHeight` none: the chart's heightForWidth.
    StatsCardBody(QWidget* chart, std::optional<double> fixedHeight, QWidget* parent = nullptr);

    QWidget* chart() const { return chart_; }
    DayStatsView::Body body() const { return body_; }
    void show(DayStatsView::Body body, std::string emptyText, double emptyOpacity);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* chart_;
    std::optional<double> fixedHeight_;
    DayStatsView::Body body_ = DayStatsView::Body::blank;
    std::string emptyText_;
    double emptyOpacity_ = 0;
};

} // namespace quorvel

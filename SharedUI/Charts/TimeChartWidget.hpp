#pragma once

#include <QMouseEvent>
#include <QWidget>

#include "SharedUI/QtFonts.hpp"

namespace quorvel {

// The part every time-of-day chart widget shares: it holds the chart model, feeds it the pointer
// and names the hovered mark's values as its accessible description. Subclasses paint.
template <typename Chart>
class TimeChartWidget : public QWidget {
public:
    explicit TimeChartWidget(Chart chart, QWidget* parent = nullptr)
        : QWidget(parent)
        , chart_(std::move(chart))
    {
        setMouseTracking(true);
        hoverChanged();
    }

    const Chart& chart() const { return chart_; }
    // New values; the pointer's hover stays.
    void setChart(Chart chart)
    {
        chart.hover = chart_.hover;
        chart_ = std::move(chart);
        hoverChanged();
    }

protected:
    Size chartSize() const { return { static_cast<double>(width()), static_cast<double>(height()) }; }
    typename Chart::Drawing drawing() const { return chart_.draw(chartSize(), QtFonts::measure()); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        chart_.trackHover({ event->position().x(), event->position().y() }, chartSize(), QtFonts::measure());
        hoverChanged();
    }
    void leaveEvent(QEvent*) override
    {
        chart_.endHover();
        hoverChanged();
    }

private:
    void hoverChanged()
    {
        const auto marker = drawing().marker;
        setAccessibleDescription(marker ? QString::fromStdString(marker->description) : QString());
        update();
    }

    Chart chart_;
};

} // namespace quorvel

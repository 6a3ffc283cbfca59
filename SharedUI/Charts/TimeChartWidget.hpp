#pragma once

#include <optional>

#include <QMouseEvent>
#include <QWidget>

#include "SharedUI/Theme/QtFonts.hpp"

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
    // The chart drawn at the widget's size. A hover repaint draws it once: the pointer's move,
    // the accessible description and the paint share it until the values, the hover or the size
    // change.
    const typename Chart::Drawing& drawing() const
    {
        const Size size = chartSize();
        if (!drawn_ || drawnSize_ != size) {
            drawn_ = chart_.draw(size, QtFonts::measure());
            drawnSize_ = size;
        }
        return *drawn_;
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const auto previous = chart_.hover;
        chart_.trackHover({ event->position().x(), event->position().y() }, drawing().plot);
        if (chart_.hover != previous)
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
        drawn_.reset();
        const auto& marker = drawing().marker;
        setAccessibleDescription(marker ? QString::fromStdString(marker->description) : QString());
        update();
    }

    Chart chart_;
    mutable std::optional<typename Chart::Drawing> drawn_;
    mutable Size drawnSize_;
};

} // namespace quorvel

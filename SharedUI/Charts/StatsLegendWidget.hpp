#pragma once

#include <QWidget>

#include "SharedUI/Charts/StatsLegend.hpp"

namespace quorvel {

// Paints a StatsLegend at its ideal size, titles in the secondary ink.
class StatsLegendWidget : public QWidget {
public:
    explicit StatsLegendWidget(StatsLegend legend, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatsLegend legend_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "ContextCore/Day/DayTotal.hpp"

namespace quorvel {

// Draws the day total's thin proportional band (DayTotalBand) at its own size: one rounded
// segment per slice with time, the remaining time outlined only, the segments other than the
// highlighted kind faded. The kind under the pointer goes to the hover handler, none on leaving.
class DayTotalBandWidget final : public QWidget {
public:
    static constexpr double height = 10;
    static constexpr double faded = 0.35;

    explicit DayTotalBandWidget(QWidget* parent = nullptr);

    void setSlices(std::vector<DayTotal::Slice> slices);
    void setHighlight(std::optional<DayTotal::Kind> highlight);
    void setHoverHandler(std::function<void(std::optional<DayTotal::Kind>)> handler) { onHover_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::vector<DayTotal::Slice> slices_;
    std::optional<DayTotal::Kind> highlight_;
    std::function<void(std::optional<DayTotal::Kind>)> onHover_;
};

} // namespace quorvel

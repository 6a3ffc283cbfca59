#pragma once

#include <optional>
#include <vector>

#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Charts/DayTotalLegend.hpp"

namespace quorvel {

// The day's time as a pie with its legend beside it, or below it where the width is too narrow.
// Hovering a sector or a legend row highlights that kind in both.
struct DayTotalChart {
    std::vector<DayTotal::Slice> slices;
    double dayLength = 0; // seconds
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::optional<DayTotal::Kind> previewHover; // shown while neither pie nor legend is hovered
    std::optional<DayTotal::Kind> pieHover;
    std::optional<DayTotal::Kind> rowHover;
    double legendHeight = 0; // the legend's measured height

    static constexpr double pieSide = 150;
    static constexpr double sideSpacing = 24;
    static constexpr double stackSpacing = 16;
    static constexpr double rowPadding = 4;
    static constexpr double sectorGap = 0.5; // points between sectors

    struct Sector {
        DayTotal::Kind kind = DayTotal::Kind::productive;
        double startAngle = 0; // degrees clockwise from 12 o'clock
        double sweep = 0;
        std::optional<ColorToken> fill; // none: the clear remaining sector
        double opacity = 1;
    };
    struct Layout {
        Size size;
        bool sideBySide = true;
        Rect pie;
        std::vector<Sector> sectors;
        Point legendOrigin;
        DayTotalLegend::Layout legend;
    };

    std::optional<DayTotal::Kind> highlighted() const;
    DayTotalLegend legend() const;
    Layout layout(double width, const TextMeasure& measure) const;

    // The pointer at a point of the chart: over the pie it picks a sector, over the legend a row.
    void trackHover(Point location, double width, const TextMeasure& measure);
    // The same over a layout at hand.
    void trackHover(Point location, const Layout& drawn);
    void endHover();
};

} // namespace quorvel

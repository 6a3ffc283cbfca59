#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Day/OpenCloseCounts.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Charts/StatsLegend.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// The hover of the open-and-close and cumulative charts: a vertical rule at the hovered time
// with a chip above the plot. For one productivity the chip is one line on a capsule; for both,
// a title and one row per productivity (a square in its colour, then its counts) on a rectangle
// with rounded corners.
struct OpenCloseHover {
    struct Row {
        ContextProductivity productivity = ContextProductivity::productive;
        Rect swatch; // 8 × 8, corner radius 2, the productivity's strong colour
        Rect text;
        std::string line;

        friend bool operator==(const Row&, const Row&) = default;
    };

    double x = 0; // the rule
    Rect chip;
    bool capsule = true; // one line; otherwise corner radius 8
    Rect titleFrame;
    std::string title; // the whole line of a capsule
    std::vector<Row> rows;
    std::string description; // the hovered values, for accessibility

    static constexpr double cornerRadius = 8;
    static constexpr double rowSpacing = 2;
    static constexpr double swatchSide = 8;
    static constexpr double swatchGap = 4;

    friend bool operator==(const OpenCloseHover&, const OpenCloseHover&) = default;
};

// The texts, colours and legends that the open-and-close and the cumulative chart share.
namespace OpenCloseText {

// The counts of one productivity at the hovered hour or time.
struct Count {
    ContextProductivity productivity = ContextProductivity::productive;
    int opened = 0;
    int closed = 0;

    friend bool operator==(const Count&, const Count&) = default;
};

// "<leading> · " and the "openCloseSummary" of the counts.
std::string line(const std::string& leading, int opened, int closed, AppLanguage::Resolved language);

// The hover at x for a title and one count per shown productivity (productive first): one line
// for a single count, the title and a row per count for two. The chip stands centred on x just
// above the plot and is moved as needed to lie inside the bounds.
OpenCloseHover hover(double x, const std::string& title, const std::vector<Count>& counts, const Rect& plot,
    const Rect& bounds, AppLanguage::Resolved language, const TextMeasure& measure);

// Opened in the strong colours, closed in the soft ones.
ColorToken strongColor(ContextProductivity productivity);
ColorToken softColor(ContextProductivity productivity);

// The legend items of the two cards: "opened" then "closed", each with a swatch per shown
// productivity: squares in the strong and the soft colour for the open-and-close card, a solid
// and a dashed line in the strong colour for the cumulative card.
std::vector<StatsLegend::Item> openCloseLegend(OpenCloseCounts::Selection selection, AppLanguage::Resolved language);
std::vector<StatsLegend::Item> cumulativeLegend(OpenCloseCounts::Selection selection, AppLanguage::Resolved language);

} // namespace OpenCloseText
} // namespace quorvel

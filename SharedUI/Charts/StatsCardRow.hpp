#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "Foundation/Geometry.hpp"

namespace quorvel {

// The cards of one row of the statistics page: side by side in equal columns when every card
// gets at least its natural width, otherwise stacked at the full width. A row never splits into
// partial rows.
struct StatsCardRow {
    double spacing = 10; // between cards, across or down
    double minColumnWidth = 260;

    // A card as the row measures it.
    struct Card {
        std::function<Size()> idealSize;
        std::function<double(double width)> height; // at a width, the height left open
    };

    // The widest ideal width of the cards, at least the minimum column width.
    double naturalColumnWidth(std::span<const Card> cards) const;
    // The equal share of `width` when the natural column width fits into it; none otherwise (and
    // without cards).
    std::optional<double> fittingColumnWidth(double width, std::span<const Card> cards) const;
    // The row's size for a proposed width (none: one row at the natural column width).
    Size size(std::optional<double> proposedWidth, std::span<const Card> cards) const;
    // The cards' frames in bounds, in order.
    std::vector<Rect> place(const Rect& bounds, std::span<const Card> cards) const;
};

} // namespace quorvel

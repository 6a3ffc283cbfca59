#pragma once

#include <array>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// The colour key at the end of a statistics card's header: entries of swatches and a title, in a
// row.
struct StatsLegend {
    struct Swatch {
        enum class Shape { square, line };
        Shape shape = Shape::square;
        ColorToken color = ColorToken::label;
        bool dashed = false; // lines only

        static Swatch square(ColorToken color) { return { Shape::square, color, false }; }
        static Swatch line(ColorToken color, bool dashed) { return { Shape::line, color, dashed }; }
        friend bool operator==(const Swatch&, const Swatch&) = default;
    };
    struct Item {
        std::string title; // unique within a legend
        std::vector<Swatch> swatches;

        friend bool operator==(const Item&, const Item&) = default;
    };

    std::vector<Item> items;

    static constexpr double entrySpacing = 12;
    static constexpr double titleGap = 4;
    static constexpr double swatchGap = 2;
    static constexpr double squareSide = 10;
    static constexpr double squareRadius = 2;
    static constexpr double lineWidth = 14; // a line swatch's frame; 10 high
    static constexpr double lineStroke = 1.5;
    static constexpr std::array<double, 2> dashPattern { 4, 3 }; // points on, off

    struct PlacedSwatch {
        Swatch swatch;
        Rect frame;
    };
    struct Entry {
        std::vector<PlacedSwatch> swatches;
        Rect title;
        std::string text;
    };
    struct Layout {
        Size size;
        std::vector<Entry> entries;
    };

    Layout layout(const TextMeasure& measure) const;

    // Productive and unproductive, in that order: in the soft colours of bands and tiles, or in
    // the plain colours of bars.
    static std::vector<Item> softProductivityItems(AppLanguage::Resolved language);
    static std::vector<Item> productivityItems(AppLanguage::Resolved language);
};

} // namespace quorvel

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// The colour key of one kind of the day total: a 10-point rounded square in the kind's colour;
// the remaining time, which has none, shows an empty square with a separator border.
struct DayTotalSwatch {
    DayTotal::Kind kind = DayTotal::Kind::productive;

    static constexpr double side = 10;
    static constexpr double cornerRadius = 2;

    // None for the remaining time (clear).
    static std::optional<ColorToken> color(DayTotal::Kind kind);
    static std::string title(DayTotal::Kind kind, AppLanguage::Resolved language);
};

// The day total's rows: swatch and title, duration, share of the day. The rows are laid out in a
// grid of three columns; hovering a row names its kind.
struct DayTotalLegend {
    std::vector<DayTotal::Slice> slices;
    double dayLength = 0; // seconds; the base of the shares
    std::optional<DayTotal::Kind> highlight;
    double rowPadding = 0;
    double height = 0; // as measured by the widget; 0 until then
    AppLanguage::Resolved language = AppLanguage::Resolved::english;

    static constexpr double faded = 0.35;

    struct Row {
        DayTotal::Kind kind = DayTotal::Kind::productive;
        Rect swatch;
        Rect title; // texts left-aligned in the first column, right-aligned in the others
        Rect duration;
        Rect share;
        std::string titleText;
        std::string durationText;
        std::string shareText;
        double opacity = 1;
    };
    struct Layout {
        Size size;
        std::vector<Row> rows;
    };

    Layout layout(const TextMeasure& measure) const;
    // The kind of the row under a height, from rows of equal height; none before the legend was
    // measured.
    std::optional<DayTotal::Kind> kind(double y) const;
    static std::string durationText(double seconds, AppLanguage::Resolved language);
    static std::string shareText(double seconds, double dayLength);
};

} // namespace quorvel

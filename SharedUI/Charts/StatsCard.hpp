#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// A titled panel of the statistics page: a header line (title, small controls, and an accessory
// such as a legend at the trailing end) above a body that takes the card's full inner width.
// With `wrapsAccessory` the accessory moves under the title, right-aligned, when the line is too
// narrow for it.
struct StatsCard {
    std::string title;
    std::optional<Size> controls; // ideal sizes; none when the card has none
    std::optional<Size> accessory;
    bool wrapsAccessory = false;

    static constexpr double cornerRadius = 16;
    static constexpr double margin = 12;
    static constexpr double headerGap = 8; // between header and body
    static constexpr double lineHeight = 18; // the header line, whatever its parts ask for
    static constexpr double spacing = 8; // between the parts of the header line
    static constexpr double wrapGap = 6; // above a wrapped accessory
    static constexpr TextStyle titleStyle = TextStyle::headlineSemibold;

    struct Header {
        Rect title; // one line, truncated to this width
        std::optional<Rect> controls;
        std::optional<Rect> accessory;
        double height = 0;
        bool wrapped = false;
    };
    struct Layout {
        Header header; // in the card's coordinates
        Rect content;
        double height = 0;
    };

    // The width of the header line with everything side by side at its ideal width.
    double lineWidth(const TextMeasure& measure) const;
    Header header(double width, const TextMeasure& measure) const;
    double idealWidth(double contentWidth, const TextMeasure& measure) const;
    Layout layout(double width, const std::function<double(double)>& contentHeight, const TextMeasure& measure) const;
};

} // namespace quorvel

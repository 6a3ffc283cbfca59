#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Day/OpenCloseCounts.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// The row of productivity toggles of a statistics card: productive, then unproductive, each a
// capsule with a square in its colour (filled while on) and its title. A tap on an inactive
// toggle adds its productivity, on an active one removes it, but the only active one stays.
struct StatsProductivityToggles {
    OpenCloseCounts::Selection selection = OpenCloseCounts::Selection::productive;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;

    static constexpr double spacing = 4;
    static constexpr double height = 18;
    static constexpr double inset = 6;
    static constexpr double squareSide = 10;
    static constexpr double squareRadius = 2;
    static constexpr double squareGap = 4;

    struct Toggle {
        ContextProductivity productivity = ContextProductivity::productive;
        bool isOn = false; // filled square, "Token/Fill" capsule, primary text
        Rect frame; // the capsule; takes the clicks
        Rect square;
        Rect title;
        std::string text;
    };
    struct Layout {
        Size size;
        std::vector<Toggle> toggles;
    };

    Layout layout(const TextMeasure& measure) const;
    std::optional<ContextProductivity> toggleAt(Point location, const TextMeasure& measure) const;
    // The selection after a tap on the productivity's toggle.
    OpenCloseCounts::Selection tapped(ContextProductivity productivity) const;
};

} // namespace quorvel

#pragma once

#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// The miniature window on a theme tile of the general settings page, in points: a sidebar strip
// with the three window dots and a separator along its right edge, then the content area, the
// whole clipped to a rounded rectangle with a thin border.
struct WindowSketch {
    static constexpr double width = 100;
    static constexpr double height = 64;
    static constexpr double sidebarWidth = 30;
    static constexpr double dotInset = 5;
    static constexpr double dotSide = 4;
    static constexpr double dotSpacing = 2;
    static constexpr double cornerRadius = 6;
    static constexpr double borderWidth = 0.5;

    Appearance appearance;

    Rgba sidebar() const { return ColorTable::color(ColorToken::background, appearance); }
    Rgba content() const { return ColorTable::color(ColorToken::surface, appearance); }
    Rgba separator() const { return ColorTable::color(ColorToken::separator, appearance); }
    // The left edge of dot 0, 1 and 2 (red, yellow, green).
    static constexpr double dotX(int index) { return dotInset + index * (dotSide + dotSpacing); }
};

// Which look a theme's thumbnail shows at a point of the sketch: the system theme's is light
// above the diagonal from the top-right to the bottom-left corner and dark below it.
constexpr Appearance thumbnailAppearance(Theme theme, double x, double y)
{
    switch (theme) {
    case Theme::light:
        return Appearance::light;
    case Theme::dark:
        return Appearance::dark;
    case Theme::system:
        break;
    }
    return x / WindowSketch::width + y / WindowSketch::height > 1 ? Appearance::dark : Appearance::light;
}

} // namespace quorvel

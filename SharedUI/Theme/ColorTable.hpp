#pragma once

#include <cstdint>
#include <string_view>

#include "SharedUI/Theme/Theme.hpp"

namespace quorvel {

// A colour as the views name it: 8-bit sRGB channels and an opacity from 0 to 1.
struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    double alpha = 1;

    constexpr Rgba withAlpha(double value) const { return { red, green, blue, value }; }
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The named colours of every view. Models speak in tokens; only the widgets turn them into
// colours, through the one table below, for the appearance in effect.
enum class ColorToken {
    windowBackground,
    sheetBackground,
    label, // primary text and symbols
    secondaryLabel,
    tertiaryLabel, // quiet marks: quote bars
    quaternaryLabel, // the quietest fills: note cards
    inspectorInk, // secondary text of the context inspector
    separator,
    accent,
    onAccent, // text and symbols on an accent fill
    destructive,
    controlFill, // the fill of a plain button
    badgeFill, // the count badge when within budget
    overBudgetFill,
    overBudgetText,
    glassFill, // the glass capsule of a flow bar
    glassStroke,
    scrollKnob,
    scrollKnobActive, // hovered or dragged
    productive, // the system green
    unproductive, // the system pink
    overBudget, // the system orange
    productiveSoft, // bands and keys behind productive time
    unproductiveSoft,
    overBudgetInk, // text on overBudgetSoft
    overBudgetSoft,
    neutralFill, // time outside every context, quiet chips
    surface, // raised surfaces: cards, hover chips
    selectedSegment, // the chosen segment of a segmented control, raised above its track (neutralFill)
    background, // the main window's sidebar and content background, notes, the general settings page
    canvas, // behind the day timetable and the calendar events
    redInk, // error and warning texts in sheets and settings pages
};

namespace ColorTable {

Rgba color(ColorToken token, Appearance appearance);
std::string_view name(ColorToken token); // "Token/Label"

} // namespace ColorTable

} // namespace quorvel

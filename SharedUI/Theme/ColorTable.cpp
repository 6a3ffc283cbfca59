#include "SharedUI/Theme/ColorTable.hpp"

#include <array>

namespace quorvel::ColorTable {

namespace {

struct Entry {
    ColorToken token;
    std::string_view name;
    Rgba light;
    Rgba dark;
};

constexpr Rgba black { 0, 0, 0 };
constexpr Rgba white { 255, 255, 255 };

// Light and dark values of every token, in the enumeration's order.
constexpr std::array entries {
    Entry { ColorToken::windowBackground, "Token/WindowBackground", { 246, 246, 248 }, { 30, 30, 32 } },
    Entry { ColorToken::sheetBackground, "Token/SheetBackground", white, { 44, 44, 46 } },
    Entry { ColorToken::label, "Token/Label", { 29, 29, 31 }, { 242, 242, 247 } },
    Entry { ColorToken::secondaryLabel, "Token/SecondaryLabel", { 128, 128, 133 }, { 152, 152, 159 } },
    Entry { ColorToken::tertiaryLabel, "Token/TertiaryLabel", { 60, 60, 67, 0.3 }, { 235, 235, 245, 0.3 } },
    Entry { ColorToken::quaternaryLabel, "Token/QuaternaryLabel", { 60, 60, 67, 0.18 }, { 235, 235, 245, 0.16 } },
    Entry { ColorToken::inspectorInk, "Token/InspectorInk", { 110, 110, 115 }, { 152, 152, 159 } },
    Entry { ColorToken::separator, "Token/Separator", { 0, 0, 0, 0.1 }, { 255, 255, 255, 0.12 } },
    Entry { ColorToken::accent, "Token/Accent", { 0, 122, 255 }, { 10, 132, 255 } },
    Entry { ColorToken::onAccent, "Token/OnAccent", white, white },
    Entry { ColorToken::destructive, "Token/Destructive", { 255, 59, 48 }, { 255, 69, 58 } },
    Entry { ColorToken::controlFill, "Token/ControlFill", { 0, 0, 0, 0.06 }, { 255, 255, 255, 0.12 } },
    Entry { ColorToken::badgeFill, "Token/BadgeFill", { 29, 29, 31, 0.14 }, { 242, 242, 247, 0.14 } },
    Entry { ColorToken::overBudgetFill, "Token/OverBudgetFill", { 255, 204, 0 }, { 255, 214, 10 } },
    Entry { ColorToken::overBudgetText, "Token/OverBudgetText", { 0, 0, 0, 0.85 }, { 0, 0, 0, 0.85 } },
    // The stand-in for the system's glass: nearly opaque, so that what lies behind a bar (a chart's
    // labels, a card's text) cannot read through the bar's own figures.
    Entry { ColorToken::glassFill, "Token/GlassFill", { 255, 255, 255, 0.95 }, { 58, 58, 60, 0.95 } },
    Entry { ColorToken::glassStroke, "Token/GlassStroke", { 0, 0, 0, 0.08 }, { 255, 255, 255, 0.14 } },
    Entry { ColorToken::scrollKnob, "Token/ScrollKnob", black.withAlpha(0.25), white.withAlpha(0.35) },
    Entry { ColorToken::scrollKnobActive, "Token/ScrollKnobActive", black.withAlpha(0.4), white.withAlpha(0.55) },
    Entry { ColorToken::productive, "System/Green", { 52, 199, 89 }, { 48, 209, 88 } },
    Entry { ColorToken::unproductive, "System/Pink", { 255, 45, 85 }, { 255, 55, 95 } },
    Entry { ColorToken::overBudget, "System/Orange", { 255, 149, 0 }, { 255, 159, 10 } },
    Entry { ColorToken::productiveSoft, "Token/GreenSoft", { 214, 243, 221 }, { 30, 72, 42 } },
    Entry { ColorToken::unproductiveSoft, "Token/PinkSoft", { 255, 218, 225 }, { 88, 32, 45 } },
    Entry { ColorToken::overBudgetInk, "Token/OrangeInk", { 178, 84, 0 }, { 255, 182, 84 } },
    Entry { ColorToken::overBudgetSoft, "Token/OrangeSoft", { 255, 232, 204 }, { 90, 56, 14 } },
    Entry { ColorToken::neutralFill, "Token/Fill", { 226, 226, 231 }, { 62, 62, 66 } },
    Entry { ColorToken::surface, "Token/Surface", white, { 40, 40, 42 } },
    Entry { ColorToken::selectedSegment, "Token/SelectedSegment", white, { 99, 99, 102 } },
    Entry { ColorToken::background, "Token/Background", { 246, 246, 248 }, { 30, 30, 32 } },
    Entry { ColorToken::canvas, "Token/Canvas", white, { 24, 24, 26 } },
    Entry { ColorToken::redInk, "Token/RedInk", { 215, 0, 21 }, { 255, 105, 97 } },
};

constexpr bool inEnumerationOrder()
{
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (static_cast<std::size_t>(entries[index].token) != index)
            return false;
    }
    return entries.back().token == ColorToken::redInk;
}
static_assert(inEnumerationOrder(), "one entry per token, in the enumeration's order");

const Entry& entry(ColorToken token)
{
    return entries[static_cast<std::size_t>(token)];
}

} // namespace

Rgba color(ColorToken token, Appearance appearance)
{
    const Entry& found = entry(token);
    return appearance == Appearance::light ? found.light : found.dark;
}

std::string_view name(ColorToken token)
{
    return entry(token).name;
}

} // namespace quorvel::ColorTable

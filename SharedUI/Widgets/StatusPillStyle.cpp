#include "SharedUI/Widgets/StatusPillStyle.hpp"

#include "SharedUI/Theme/ColorMix.hpp"

namespace quorvel {

Rgba StatusPillStyle::background(bool pressed, Appearance appearance) const
{
    constexpr Rgba black { 0, 0, 0 };
    constexpr Rgba white { 255, 255, 255 };
    if (isProminent) {
        const Rgba accent = ColorTable::color(ColorToken::accent, appearance);
        return pressed ? mixedInOklab(accent, black, prominentPressedBlack) : accent;
    }
    const Rgba fill = ColorTable::color(ColorToken::neutralFill, appearance);
    if (!pressed)
        return fill;
    return mixedInOklab(fill, appearance == Appearance::dark ? white : black, quietPressedMix);
}

} // namespace quorvel

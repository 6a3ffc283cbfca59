#pragma once

#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// The filled pill of a context's close or reopen button: the accent with white text while the
// context is open (prominent), a quiet fill otherwise. Pressed, the accent darkens and the quiet
// fill darkens in light and lightens in dark, both mixed in OKLab.
struct StatusPillStyle {
    // Points.
    static constexpr double horizontalPadding = 10;
    static constexpr double minHeight = 26;
    static constexpr double cornerRadius = 8;
    static constexpr double prominentPressedBlack = 0.15;
    static constexpr double quietPressedMix = 0.08;

    bool isProminent = true;

    Rgba background(bool pressed, Appearance appearance) const;
    ColorToken foreground() const { return isProminent ? ColorToken::onAccent : ColorToken::label; }
};

} // namespace quorvel

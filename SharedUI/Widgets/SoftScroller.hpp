#pragma once

#include <algorithm>

#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// The quiet scroll bar of the light appearance: no track, a thin capsule knob that darkens while
// the pointer is on it or drags it. The dark appearance keeps the platform's scroll bars.
struct SoftScroller {
    static bool applies(Appearance appearance) { return appearance == Appearance::light; }
    static ColorToken knobColor(bool hovered, bool dragging)
    {
        return hovered || dragging ? ColorToken::scrollKnobActive : ColorToken::scrollKnob;
    }
    // The knob's corner radius: a capsule over the knob rectangle.
    static double cornerRadius(const Rect& knob) { return std::min(knob.width, knob.height) * 0.5; }
};

} // namespace quorvel

#pragma once

#include <algorithm>

#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// The quiet scroll bar of both appearances: no track and no arrows, a thin capsule knob in the
// appearance's knob colour that strengthens while the pointer is on it or drags it.
struct SoftScroller {
    static ColorToken knobColor(bool hovered, bool dragging)
    {
        return hovered || dragging ? ColorToken::scrollKnobActive : ColorToken::scrollKnob;
    }
    // The knob's corner radius: a capsule over the knob rectangle.
    static double cornerRadius(const Rect& knob) { return std::min(knob.width, knob.height) * 0.5; }
};

} // namespace quorvel

#include "Quorvel/Projects/ProjectIconCircle.hpp"

#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel {

Rgba ProjectIconCircle::fill() const
{
    return SystemColors::projectColor(color);
}

Rgba ProjectIconCircle::glyphColor() const
{
    if (SystemColors::usesDarkText(color))
        return Rgba { 0, 0, 0, 0.8 };
    return Rgba { 255, 255, 255, 1 };
}

} // namespace quorvel

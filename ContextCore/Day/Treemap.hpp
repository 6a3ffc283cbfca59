#pragma once

#include <span>
#include <vector>

#include "Foundation/Geometry.hpp"

namespace quorvel::Treemap {

// The squarified treemap: one rectangle per value, at the value's index, with areas in
// proportion to the values and filling the rectangle. Values that are not positive get the zero
// rectangle; so does every value when none is positive or the rectangle has no area.
std::vector<Rect> squarify(std::span<const double> values, Rect rect);

} // namespace quorvel::Treemap

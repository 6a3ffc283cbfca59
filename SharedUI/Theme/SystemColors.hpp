#pragma once

#include "ContextCore/Records/ProjectColor.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// The desktop's standard named colours, as the design names them (one look for light and dark).
enum class SystemColor { red, orange, yellow, green, mint, teal, cyan, blue, indigo, purple, pink, brown, gray };

namespace SystemColors {

Rgba color(SystemColor color);
// A project's colour; blue for a name that is none of the twelve.
Rgba projectColor(ProjectColor color);
// Yellow, mint and cyan carry dark text; the others white.
bool usesDarkText(ProjectColor color);
// The six colours of the contexts of a day, by their slot: yellow, teal, purple, mint, brown, cyan.
Rgba contextColor(int slot);

} // namespace SystemColors

} // namespace quorvel

#pragma once

#include <string>
#include <string_view>

#include "ContextCore/Records/ProjectColor.hpp"
#include "ContextCore/Records/ProjectIcons.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// A project's symbol on a filled circle of its colour, `size` points wide and high. A stored icon
// that is not one of the project icons shows the default symbol.
struct ProjectIconCircle {
    std::string icon;
    ProjectColor color = ProjectColor::blue;
    double size = 28;

    std::string_view symbol() const { return ProjectIcons::symbol(icon); }
    // The symbol's font size: 0.45 of the circle.
    double glyphPointSize() const { return 0.45 * size; }
    Rgba fill() const;
    // Black at 80 % on the light colours (yellow, mint, cyan), white on the others.
    Rgba glyphColor() const;

    friend bool operator==(const ProjectIconCircle&, const ProjectIconCircle&) = default;
};

} // namespace quorvel

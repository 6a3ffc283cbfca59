#pragma once

#include <array>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace quorvel {

// The colour of a project, stored as its raw value.
enum class ProjectColor { red, orange, yellow, green, mint, teal, cyan, blue, indigo, purple, pink, brown };

constexpr auto rawValueTable(ProjectColor)
{
    return std::to_array<RawValueCase<ProjectColor>>({
        { ProjectColor::red, "red" },
        { ProjectColor::orange, "orange" },
        { ProjectColor::yellow, "yellow" },
        { ProjectColor::green, "green" },
        { ProjectColor::mint, "mint" },
        { ProjectColor::teal, "teal" },
        { ProjectColor::cyan, "cyan" },
        { ProjectColor::blue, "blue" },
        { ProjectColor::indigo, "indigo" },
        { ProjectColor::purple, "purple" },
        { ProjectColor::pink, "pink" },
        { ProjectColor::brown, "brown" },
    });
}

// The colour of a stored text; blue for any text that names none.
ProjectColor projectColorNamed(std::string_view name);

} // namespace quorvel

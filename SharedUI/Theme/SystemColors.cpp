#include "SharedUI/Theme/SystemColors.hpp"

#include <array>

namespace quorvel::SystemColors {

Rgba color(SystemColor color)
{
    static constexpr std::array<Rgba, 13> values { {
        { 255, 59, 48 }, // red
        { 255, 149, 0 }, // orange
        { 255, 204, 0 }, // yellow
        { 52, 199, 89 }, // green
        { 0, 199, 190 }, // mint
        { 48, 176, 199 }, // teal
        { 50, 173, 230 }, // cyan
        { 0, 122, 255 }, // blue
        { 88, 86, 214 }, // indigo
        { 175, 82, 222 }, // purple
        { 255, 45, 85 }, // pink
        { 162, 132, 94 }, // brown
        { 142, 142, 147 }, // gray
    } };
    return values[static_cast<std::size_t>(color)];
}

Rgba projectColor(ProjectColor projectColor)
{
    // The twelve project colours are the first twelve system colours, in the same order.
    return color(static_cast<SystemColor>(static_cast<int>(projectColor)));
}

bool usesDarkText(ProjectColor color)
{
    return color == ProjectColor::yellow || color == ProjectColor::mint || color == ProjectColor::cyan;
}

Rgba contextColor(int slot)
{
    static constexpr std::array<SystemColor, 6> palette { SystemColor::yellow, SystemColor::teal, SystemColor::purple,
        SystemColor::mint, SystemColor::brown, SystemColor::cyan };
    return color(palette.at(static_cast<std::size_t>(slot)));
}

} // namespace quorvel::SystemColors

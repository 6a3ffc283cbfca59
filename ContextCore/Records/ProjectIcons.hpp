#pragma once

#include <array>
#include <string_view>

namespace quorvel {

// The symbol names a project may show: the icon picker's offer and the accepted set.
namespace ProjectIcons {

inline constexpr std::string_view defaultSymbol = "folder.fill";

inline constexpr std::array<std::string_view, 30> all {
    "folder.fill",
    "briefcase.fill",
    "hammer.fill",
    "wrench.and.screwdriver.fill",
    "chevron.left.forwardslash.chevron.right",
    "terminal.fill",
    "cpu.fill",
    "book.fill",
    "books.vertical.fill",
    "graduationcap.fill",
    "pencil",
    "doc.text.fill",
    "chart.line.uptrend.xyaxis",
    "dollarsign.circle.fill",
    "cart.fill",
    "house.fill",
    "heart.fill",
    "star.fill",
    "flag.fill",
    "lightbulb.fill",
    "paintbrush.fill",
    "music.note",
    "gamecontroller.fill",
    "film.fill",
    "camera.fill",
    "airplane",
    "leaf.fill",
    "figure.run",
    "person.2.fill",
    "globe",
};

// The name itself when the list holds it exactly, else the default symbol.
std::string_view symbol(std::string_view name);

} // namespace ProjectIcons

} // namespace quorvel

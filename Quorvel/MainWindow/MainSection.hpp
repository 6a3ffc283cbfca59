#pragma once

#include <array>

namespace quorvel {

// The main window's two sections, in the sidebar's order.
enum class MainSection { timeline, stats };

inline constexpr std::array<MainSection, 2> allMainSections { MainSection::timeline, MainSection::stats };

} // namespace quorvel

#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "QuorvelHelper/Monitor/ContextMonitorColumnFitter.hpp"

namespace quorvel {

class UserDefaults;

// The columns of the monitor's table: their saved names, starting widths and limits, and the
// widths the user gave them, kept under "contextMonitorColumns" as data holding a JSON object of
// widths by column name ({"name":200,...}).
namespace ContextMonitorColumns {

inline constexpr std::string_view settingsKey = "contextMonitorColumns";
inline constexpr std::array<std::string_view, 7> names { "name", "doing", "project", "productivity", "spentTime",
    "lastActivity", "return" };
inline constexpr std::array<int, 7> startWidths { 200, 160, 92, 90, 86, 110, 74 };
// The return column keeps its width.
ContextMonitorColumnFitter::Limits limits(int column);

using Widths = std::array<int, 7>;

// The column that takes the room the other columns leave, so that the table ends at its right
// edge, and gives room back first when the table narrows: "doing", whose texts are the longest.
inline constexpr int fillingColumn = 1;
// The widths the columns show in a table `tableWidth` wide, from the widths they have of their
// own (the user's, the ones kept; each within its limits). Narrower together than the table, the
// filling column takes the rest. Wider, the columns give room back until they fit: the filling
// column first, down to its minimum, then the others in proportion to what each has above its
// minimum, and the `held` column (the one the user is resizing) last. So no column is out of view
// while the table is as wide as the columns' minimums together.
Widths shownWidths(const Widths& own, int tableWidth, std::optional<int> held = std::nullopt);

// The saved widths; none when nothing readable is saved.
std::map<std::string, double> savedWidths(const UserDefaults& defaults);
// Throws SettingsError when the settings cannot be written.
void saveWidths(UserDefaults& defaults, const std::map<std::string, double>& widths);

} // namespace ContextMonitorColumns

} // namespace quorvel

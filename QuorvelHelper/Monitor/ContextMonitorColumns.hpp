#pragma once

#include <array>
#include <map>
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

// The column that takes the room the other columns leave, so that the table ends at its right
// edge: "doing", whose texts are the longest.
inline constexpr int fillingColumn = 1;
// The filling column's width as shown: its own (the user's, the one kept) or the room the other
// columns leave in the table's width, whichever is more.
double shownFillingWidth(double ownWidth, double othersWidth, double tableWidth);

// The saved widths; none when nothing readable is saved.
std::map<std::string, double> savedWidths(const UserDefaults& defaults);
// Throws SettingsError when the settings cannot be written.
void saveWidths(UserDefaults& defaults, const std::map<std::string, double>& widths);

} // namespace ContextMonitorColumns

} // namespace quorvel

#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ContextCore/Shortcuts/GlobalShortcut.hpp"
#include "ContextCore/Shortcuts/ShortcutAction.hpp"

namespace quorvel {

class UserDefaults;

// The user settings of the context features: their keys, allowed values and fallbacks, and
// typed readers. The readers read the given settings (the program's standard settings by
// default) at every call and cache nothing; a value that is absent or not allowed reads as the
// fallback.
namespace ContextSettings {

namespace Keys {
inline constexpr std::string_view quickJudgment = "contextQuickJudgment";
inline constexpr std::string_view aiMemory = "contextAIMemory"; // legacy; read once by the rule settings
inline constexpr std::string_view productiveBudget = "contextProductiveBudget";
inline constexpr std::string_view nudgeWindowOnUnproductive = "contextNudgeWindowOnUnproductive";
inline constexpr std::string_view nudgeWindowDelayMinutes = "contextNudgeWindowDelayMinutes";
inline constexpr std::string_view nudgeWindowOnOverBudget = "contextNudgeWindowOnOverBudget";
inline constexpr std::string_view nudgeWindowAwayMinutes = "contextNudgeWindowAwayMinutes";
inline constexpr std::string_view nudgeWindowOnContextClose = "contextNudgeWindowOnContextClose";
inline constexpr std::string_view nudgeWindowOnDeskReturn = "contextNudgeWindowOnDeskReturn";
inline constexpr std::string_view nudgeWindowAlways = "contextNudgeWindowAlways";
inline constexpr std::string_view nudgeWindowSnoozeMinutes = "contextNudgeWindowSnoozeMinutes";
inline constexpr std::string_view nudgeWindowTopRight = "contextNudgeWindowTopRight";
inline constexpr std::string_view nudgeWindowSize = "contextNudgeWindowSize";
inline constexpr std::string_view openRowOrder = "contextOpenRowOrder";
inline constexpr std::string_view closedRowOrder = "contextClosedRowOrder";
inline constexpr std::string_view sessionGapMinutes = "contextSessionGapMinutes";
inline constexpr std::string_view monitorSize = "contextMonitorSize";
inline constexpr std::string_view monitorColumns = "contextMonitorColumns";
inline constexpr std::string_view monitorProductiveCollapsed = "contextMonitorProductiveCollapsed";
inline constexpr std::string_view monitorUnproductiveCollapsed = "contextMonitorUnproductiveCollapsed";
inline constexpr std::string_view monitorShowsOpenContexts = "contextMonitorShowsOpenContexts";
inline constexpr std::string_view monitorShowsHourly = "contextMonitorShowsHourly";
inline constexpr std::string_view monitorShowsDayShare = "contextMonitorShowsDayShare";
inline constexpr std::string_view autoCloseMinutes = "contextAutoCloseMinutes";
inline constexpr std::string_view statsOpenCloseProductivity = "statsOpenCloseProductivity";
inline constexpr std::string_view statsCumulativeProductivity = "statsCumulativeProductivity";
inline constexpr std::string_view monitorShortcut = "contextMonitorShortcut";
inline constexpr std::string_view shortcutPrefix = "shortcut.";
} // namespace Keys

// Posted on the program's notification center when the user changes the auto-close minutes.
inline constexpr const char* autoCloseDidChangeNotification = "ContextAutoCloseDidChange";

// The choices the settings pages offer, in minutes unless said otherwise, with the fallbacks.
inline constexpr std::array<int, 10> productiveBudgetChoices { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
inline constexpr int productiveBudgetFallback = 3;
inline constexpr std::array<int, 4> sessionGapChoices { 30, 60, 120, 180 };
inline constexpr int sessionGapFallback = 60;
inline constexpr std::array<int, 6> autoCloseChoices { 3, 5, 10, 20, 30, 60 };
inline constexpr int autoCloseFallback = 10;
inline constexpr std::array<int, 6> nudgeWindowDelayChoices { 1, 3, 5, 10, 15, 30 };
inline constexpr int nudgeWindowDelayFallback = 5;
inline constexpr std::array<int, 5> nudgeWindowAwayChoices { 5, 10, 15, 30, 60 };
inline constexpr int nudgeWindowAwayFallback = 10;
inline constexpr std::array<int, 5> snoozeChoices { 5, 10, 15, 30, 60 };
inline constexpr int snoozeFallback = 10;

// The program's standard settings, the readers' default.
const UserDefaults& standardSettings();
UserDefaults& standardSettingsForWriting();

bool quickJudgmentEnabled(const UserDefaults& defaults = standardSettings());
int productiveBudget(const UserDefaults& defaults = standardSettings());
bool nudgeWindowOnUnproductive(const UserDefaults& defaults = standardSettings());
double nudgeWindowDelay(const UserDefaults& defaults = standardSettings()); // seconds
bool nudgeWindowOnOverBudget(const UserDefaults& defaults = standardSettings());
double nudgeWindowAwayTime(const UserDefaults& defaults = standardSettings()); // seconds
bool nudgeWindowOnContextClose(const UserDefaults& defaults = standardSettings());
bool nudgeWindowOnDeskReturn(const UserDefaults& defaults = standardSettings());
bool nudgeWindowAlways(const UserDefaults& defaults = standardSettings());
double sessionGap(const UserDefaults& defaults = standardSettings()); // seconds
double autoCloseInterval(const UserDefaults& defaults = standardSettings()); // seconds

// A stored snooze length when it is one of the choices, else the fallback.
int snoozeMinutes(std::int64_t storedMinutes);
// The minutes stored under the key when they are one of the allowed ones, else the fallback,
// as seconds.
double minutesSetting(
    std::string_view key, std::span<const int> allowedMinutes, int fallbackMinutes, const UserDefaults& defaults);

// "contextMonitorShortcut" for the monitor's hot key, "shortcut." + the raw value otherwise.
std::string shortcutKey(ShortcutAction action);
std::optional<std::string> storedShortcutText(ShortcutAction action, const UserDefaults& defaults = standardSettings());
// Stores the shortcut's text; no shortcut is stored as "" (the action has none, not its default).
// Throws SettingsError when the settings cannot be written.
void saveShortcut(const std::optional<GlobalShortcut>& shortcut, ShortcutAction action,
    UserDefaults& defaults = standardSettingsForWriting());
// Removes every action's stored shortcut, so all return to their defaults.
void resetShortcuts(UserDefaults& defaults = standardSettingsForWriting());
std::map<ShortcutAction, GlobalShortcut> shortcuts(const UserDefaults& defaults = standardSettings());
std::optional<GlobalShortcut> monitorShortcut(const UserDefaults& defaults = standardSettings());

} // namespace ContextSettings

} // namespace quorvel

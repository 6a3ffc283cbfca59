#include "ContextStorage/ContextSettings.hpp"

#include <algorithm>

#include "ContextCore/Shortcuts/ShortcutRules.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel::ContextSettings {

namespace {

bool booleanOr(const UserDefaults& defaults, std::string_view key, bool fallback)
{
    const auto stored = defaults.object(key);
    if (!stored || !stored->is<bool>())
        return fallback;
    return *stored->getIf<bool>();
}

template <std::size_t count> bool isOneOf(std::int64_t value, const std::array<int, count>& choices)
{
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

} // namespace

const UserDefaults& standardSettings()
{
    return *UserDefaults::standard();
}

UserDefaults& standardSettingsForWriting()
{
    return *UserDefaults::standard();
}

bool quickJudgmentEnabled(const UserDefaults& defaults)
{
    return booleanOr(defaults, Keys::quickJudgment, true);
}

int productiveBudget(const UserDefaults& defaults)
{
    const std::int64_t budget = defaults.integer(Keys::productiveBudget);
    return isOneOf(budget, productiveBudgetChoices) ? static_cast<int>(budget) : productiveBudgetFallback;
}

bool nudgeWindowOnUnproductive(const UserDefaults& defaults)
{
    return booleanOr(defaults, Keys::nudgeWindowOnUnproductive, true);
}

double nudgeWindowDelay(const UserDefaults& defaults)
{
    return minutesSetting(Keys::nudgeWindowDelayMinutes, nudgeWindowDelayChoices, nudgeWindowDelayFallback, defaults);
}

bool nudgeWindowOnOverBudget(const UserDefaults& defaults)
{
    return booleanOr(defaults, Keys::nudgeWindowOnOverBudget, false);
}

double nudgeWindowAwayTime(const UserDefaults& defaults)
{
    return minutesSetting(Keys::nudgeWindowAwayMinutes, nudgeWindowAwayChoices, nudgeWindowAwayFallback, defaults);
}

bool nudgeWindowOnContextClose(const UserDefaults& defaults)
{
    return booleanOr(defaults, Keys::nudgeWindowOnContextClose, false);
}

bool nudgeWindowOnDeskReturn(const UserDefaults& defaults)
{
    return booleanOr(defaults, Keys::nudgeWindowOnDeskReturn, true);
}

bool nudgeWindowAlways(const UserDefaults& defaults)
{
    return defaults.boolean(Keys::nudgeWindowAlways);
}

double sessionGap(const UserDefaults& defaults)
{
    return minutesSetting(Keys::sessionGapMinutes, sessionGapChoices, sessionGapFallback, defaults);
}

double autoCloseInterval(const UserDefaults& defaults)
{
    return minutesSetting(Keys::autoCloseMinutes, autoCloseChoices, autoCloseFallback, defaults);
}

int snoozeMinutes(std::int64_t storedMinutes)
{
    return isOneOf(storedMinutes, snoozeChoices) ? static_cast<int>(storedMinutes) : snoozeFallback;
}

double minutesSetting(
    std::string_view key, std::span<const int> allowedMinutes, int fallbackMinutes, const UserDefaults& defaults)
{
    const std::int64_t stored = defaults.integer(key);
    const bool allowed = std::find(allowedMinutes.begin(), allowedMinutes.end(), stored) != allowedMinutes.end();
    return static_cast<double>(allowed ? stored : fallbackMinutes) * 60;
}

std::string shortcutKey(ShortcutAction action)
{
    if (action == ShortcutAction::contextMonitor)
        return std::string(Keys::monitorShortcut);
    return std::string(Keys::shortcutPrefix) + std::string(rawValue(action));
}

std::optional<std::string> storedShortcutText(ShortcutAction action, const UserDefaults& defaults)
{
    return defaults.string(shortcutKey(action));
}

void saveShortcut(const std::optional<GlobalShortcut>& shortcut, ShortcutAction action, UserDefaults& defaults)
{
    defaults.set(shortcutKey(action), GlobalShortcut::text(shortcut));
}

void resetShortcuts(UserDefaults& defaults)
{
    for (const ShortcutAction action : allCases<ShortcutAction>())
        defaults.removeObject(shortcutKey(action));
}

std::map<ShortcutAction, GlobalShortcut> shortcuts(const UserDefaults& defaults)
{
    return ShortcutRules::shortcuts([&](ShortcutAction action) { return storedShortcutText(action, defaults); });
}

std::optional<GlobalShortcut> monitorShortcut(const UserDefaults& defaults)
{
    const auto table = shortcuts(defaults);
    const auto entry = table.find(ShortcutAction::contextMonitor);
    if (entry == table.end())
        return std::nullopt;
    return entry->second;
}

} // namespace quorvel::ContextSettings

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel {

// The tabs of the settings window, in sidebar order.
enum class SettingsTab { account, sync, general, menuBar, shortcuts, recording, privacy, context, project, flow, model, rules, mcp };

namespace SettingsTabs {

inline constexpr std::array<SettingsTab, 13> all { SettingsTab::account, SettingsTab::sync, SettingsTab::general,
    SettingsTab::menuBar, SettingsTab::shortcuts, SettingsTab::recording, SettingsTab::privacy, SettingsTab::context,
    SettingsTab::project, SettingsTab::flow, SettingsTab::model, SettingsTab::rules, SettingsTab::mcp };

// The tab's title in `language`; the MCP tab is "MCP" in every language.
std::string title(SettingsTab tab, AppLanguage::Resolved language);
// The symbol of the tab's tile and the tile's colour.
std::string_view symbol(SettingsTab tab);
SystemColor tint(SettingsTab tab);

// The sidebar's groups of tabs, in order. The account and sync group leads only when the app has
// an account server.
std::vector<std::vector<SettingsTab>> sections(bool hasAccountServer);
// The tab `steps` rows after `tab` in the sidebar's order of `sections`, going round from the
// last to the first (before it for a negative count); `tab` itself when the sections lack it.
SettingsTab stepped(const std::vector<std::vector<SettingsTab>>& sections, SettingsTab tab, int steps);

} // namespace SettingsTabs

} // namespace quorvel

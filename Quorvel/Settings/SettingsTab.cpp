#include "Quorvel/Settings/SettingsTab.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel::SettingsTabs {

namespace {

struct TabLook {
    std::string_view titleKey; // empty: a fixed title
    std::string_view symbol;
    SystemColor tint;
};

TabLook look(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::account:
        return { "settingsTabAccount", "person.fill", SystemColor::blue };
    case SettingsTab::sync:
        return { "settingsTabSync", "arrow.triangle.2.circlepath", SystemColor::cyan };
    case SettingsTab::general:
        return { "settingsTabGeneral", "gearshape.fill", SystemColor::gray };
    case SettingsTab::menuBar:
        return { "settingsTabMenuBar", "menubar.rectangle", SystemColor::pink };
    case SettingsTab::shortcuts:
        return { "settingsTabShortcuts", "keyboard.fill", SystemColor::gray };
    case SettingsTab::recording:
        return { "settingsTabRecording", "record.circle", SystemColor::red };
    case SettingsTab::privacy:
        return { "settingsTabPrivacy", "hand.raised.fill", SystemColor::blue };
    case SettingsTab::context:
        return { "settingsTabContext", "point.3.filled.connected.trianglepath.dotted", SystemColor::purple };
    case SettingsTab::project:
        return { "settingsTabProject", "folder.fill", SystemColor::green };
    case SettingsTab::flow:
        return { "settingsTabFlow", "water.waves", SystemColor::indigo };
    case SettingsTab::model:
        return { "settingsTabModel", "cpu.fill", SystemColor::blue };
    case SettingsTab::rules:
        return { "settingsTabRules", "bolt.fill", SystemColor::brown };
    case SettingsTab::mcp:
        break;
    }
    return { "", "puzzlepiece.extension.fill", SystemColor::teal };
}

} // namespace

std::string title(SettingsTab tab, AppLanguage::Resolved language)
{
    const auto key = look(tab).titleKey;
    return key.empty() ? std::string("MCP") : localizedString(key, language);
}

std::string_view symbol(SettingsTab tab)
{
    return look(tab).symbol;
}

SystemColor tint(SettingsTab tab)
{
    return look(tab).tint;
}

std::vector<std::vector<SettingsTab>> sections(bool hasAccountServer)
{
    std::vector<std::vector<SettingsTab>> result;
    if (hasAccountServer)
        result.push_back({ SettingsTab::account, SettingsTab::sync });
    result.push_back({ SettingsTab::general, SettingsTab::menuBar, SettingsTab::shortcuts });
    result.push_back(
        { SettingsTab::recording, SettingsTab::privacy, SettingsTab::context, SettingsTab::project, SettingsTab::flow });
    result.push_back({ SettingsTab::model, SettingsTab::rules, SettingsTab::mcp });
    return result;
}

SettingsTab stepped(const std::vector<std::vector<SettingsTab>>& sections, SettingsTab tab, int steps)
{
    std::vector<SettingsTab> order;
    for (const auto& section : sections)
        order.insert(order.end(), section.begin(), section.end());
    const auto found = std::ranges::find(order, tab);
    if (found == order.end())
        return tab;
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t index = ((found - order.begin() + steps) % count + count) % count;
    return order[static_cast<std::size_t>(index)];
}

} // namespace quorvel::SettingsTabs

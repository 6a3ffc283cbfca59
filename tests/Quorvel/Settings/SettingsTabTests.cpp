#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/Settings/SettingsSelection.hpp"
#include "Quorvel/Settings/SettingsTab.hpp"

namespace quorvel {
namespace {

using Tab = SettingsTab;

TEST(SettingsTabTest, TheAccountSectionLeadsOnlyWithAnAccountServer)
{
    const std::vector<std::vector<Tab>> without { { Tab::general, Tab::menuBar, Tab::shortcuts },
        { Tab::recording, Tab::privacy, Tab::context, Tab::project, Tab::flow }, { Tab::model, Tab::rules, Tab::mcp } };
    EXPECT_EQ(SettingsTabs::sections(false), without);

    auto with = without;
    with.insert(with.begin(), { Tab::account, Tab::sync });
    EXPECT_EQ(SettingsTabs::sections(true), with);
}

TEST(SettingsTabTest, TitlesFollowTheLanguageExceptMCP)
{
    using enum AppLanguage::Resolved;
    for (const Tab tab : SettingsTabs::all) {
        const auto english = SettingsTabs::title(tab, AppLanguage::Resolved::english);
        const auto korean = SettingsTabs::title(tab, AppLanguage::Resolved::korean);
        if (tab == Tab::mcp) {
            EXPECT_EQ(english, "MCP");
            EXPECT_EQ(korean, "MCP");
        } else {
            EXPECT_FALSE(english.empty());
            EXPECT_NE(english, korean) << english;
            EXPECT_FALSE(english.starts_with("settingsTab")) << "no text for " << english;
        }
    }
    EXPECT_EQ(SettingsTabs::title(Tab::general, AppLanguage::Resolved::korean), "일반");
}

TEST(SettingsTabTest, WritingTheSelectedTabTellsNoOne)
{
    auto selection = makeSettingsSelection();
    EXPECT_EQ(selection.get(), Tab::general);
    int told = 0;
    selection.onChange().add([&] { ++told; });
    selection.set(Tab::general);
    EXPECT_EQ(told, 0);
    selection.set(Tab::flow);
    selection.set(Tab::flow);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(selection.get(), Tab::flow);
}

} // namespace
} // namespace quorvel

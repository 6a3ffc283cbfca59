#include "SharedUI/Menus/BlocklistMenu.hpp"

#include <gtest/gtest.h>

#include "Foundation/MainExecutor.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/TestLanguage.hpp"

namespace quorvel {
namespace {

using AdditionKind = BlocklistAddition::Kind;
using test::english;

class BlocklistMenuTest : public ::testing::Test, protected test::SettingsFixture {
protected:
    BlocklistMenuTest()
    {
        snapshot.apps[1] = AppRecord { .bundleID = "org.example.Editor", .name = "Editor" };
        snapshot.apps[2] = AppRecord { .bundleID = "", .name = "Nameless" };
        snapshot.hosts[3] = HostRecord { .name = "www.docs.example.com" };
        snapshot.hosts[4] = HostRecord { .name = "" };
        snapshot.hosts[5] = HostRecord { .name = "localhost" };
    }

    std::vector<std::string> stored(std::string_view key, const UserDefaults& defaults) const
    {
        return defaults.stringArray(key).value_or(std::vector<std::string> {});
    }

    DaySnapshot snapshot;
    BlocklistModel blocklist { app, center, MainExecutor::get() };
};

TEST_F(BlocklistMenuTest, ASiteRowBlocksItsDomainOnceAndAnotherReaderSeesTheList)
{
    const auto menu = BlocklistMenu::make(AppSiteUsage::Item::host(3), snapshot, blocklist);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(english), "Don't Record docs.example.com");
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->block(blocklist, english),
        (BlocklistMenu::Confirmation { "Site Won't Be Recorded",
            "docs.example.com was added to the blocked list in the privacy settings. It is no longer recorded." }));
    EXPECT_EQ(blocklist.domains(), (std::vector<std::string> { "docs.example.com" }));
    EXPECT_EQ(menu->block(blocklist, english).has_value(), true);
    EXPECT_EQ(blocklist.domains(), (std::vector<std::string> { "docs.example.com" })); // appended once

    const auto otherFolder = SettingsFolder::open(root / "settings", NotificationCenter::make());
    const UserDefaults other(otherFolder, "co.brenlow.quorvel");
    EXPECT_EQ(stored("blockedDomains", other), (std::vector<std::string> { "docs.example.com" }));

    const auto again = BlocklistMenu::make(AppSiteUsage::Item::host(3), snapshot, blocklist);
    EXPECT_EQ(again->addition.kind, AdditionKind::listed);
    EXPECT_EQ(again->title(english), "Not Recording docs.example.com");
    EXPECT_FALSE(again->item(english, {}).isEnabled);
    EXPECT_EQ(again->block(blocklist, english), std::nullopt);
}

TEST_F(BlocklistMenuTest, AHostUnderABlockedDomainIsCoveredAndAnAppRowUsesItsBundleID)
{
    app->set("blockedDomains", SettingsValue(SettingsValue::Array { SettingsValue("example.com") }));
    blocklist.reload();
    const auto covered = BlocklistMenu::make(AppSiteUsage::Item::host(3), snapshot, blocklist);
    EXPECT_EQ(covered->addition.kind, AdditionKind::covered);
    EXPECT_EQ(covered->title(english), "Not Recorded as Part of example.com");
    EXPECT_FALSE(covered->isEnabled());

    const auto editor = BlocklistMenu::make(AppSiteUsage::Item::app(1), snapshot, blocklist);
    EXPECT_EQ(editor->title(english), "Don't Record Editor");
    EXPECT_EQ(editor->block(blocklist, english)->title, "App Won't Be Recorded");
    EXPECT_EQ(stored("blockedAppBundleIDs", *app), (std::vector<std::string> { "org.example.Editor" }));
    EXPECT_EQ(BlocklistMenu::make(AppSiteUsage::Item::app(1), snapshot, blocklist)->title(english), "Not Recording Editor");
}

TEST_F(BlocklistMenuTest, ARowWithoutANameOrSomethingToBlockGetsNoMenu)
{
    for (const auto item : { AppSiteUsage::Item::app(2), AppSiteUsage::Item::app(9), AppSiteUsage::Item::host(4),
             AppSiteUsage::Item::host(5), AppSiteUsage::Item::host(9) })
        EXPECT_EQ(BlocklistMenu::make(item, snapshot, blocklist), std::nullopt);
}

TEST_F(BlocklistMenuTest, TheModelFollowsAWriteFromElsewhere)
{
    int heard = 0;
    blocklist.listeners().add([&] { ++heard; });
    app->set("blockedAppBundleIDs", SettingsValue(SettingsValue::Array { SettingsValue("org.example.Vault") }));
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !blocklist.apps().empty(); }));
    EXPECT_EQ(blocklist.apps(), (std::vector<std::string> { "org.example.Vault" }));
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace quorvel

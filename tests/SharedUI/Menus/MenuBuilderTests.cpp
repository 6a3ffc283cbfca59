#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>

#include "SharedUI/Menus/MenuBuilder.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

TEST(MenuBuilderTest, TitlesAreLiteralAndEntriesKeepTheirStateShortcutAndAction)
{
    test::SettingsFixture settings;
    settings.app->set("shortcut.rename", "45,8");
    settings.app->set("shortcut.delete", ""); // cleared by the user
    const ShortcutStore shortcuts({ settings.app, settings.center });
    int chosen = 0;
    const std::vector<MenuItem> items {
        MenuItem::submenu("Merge Into", { { .title = "R&D", .action = [&chosen] { ++chosen; } } }),
        { .title = "Rename…", .shortcut = ShortcutAction::rename, .isEnabled = false },
        MenuItem::divider(),
        { .kind = MenuItem::Kind::toggle, .title = "Garden", .symbol = "folder.fill",
            .symbolColor = ProjectColor::green, .shortcut = ShortcutAction::pin, .isOn = true },
        { .title = "Delete", .symbol = "no.such.symbol", .shortcut = ShortcutAction::delete_ },
    };
    QMenu menu;
    MenuBuilder::fill(menu, items, &shortcuts);
    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 5);

    QMenu* merge = actions[0]->menu();
    ASSERT_NE(merge, nullptr);
    ASSERT_EQ(merge->actions().size(), 1);
    EXPECT_EQ(merge->actions()[0]->text(), "R&&D"); // shows "R&D", no mnemonic
    merge->actions()[0]->trigger();
    EXPECT_EQ(chosen, 1);

    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_EQ(actions[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_TRUE(actions[3]->isCheckable() && actions[3]->isChecked());
    EXPECT_FALSE(actions[3]->icon().isNull());
    EXPECT_TRUE(actions[4]->shortcut().isEmpty());
    EXPECT_TRUE(actions[4]->icon().isNull()); // an unknown symbol shows no icon
}

} // namespace
} // namespace quorvel

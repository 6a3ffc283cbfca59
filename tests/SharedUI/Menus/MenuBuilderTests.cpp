#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>

#include "SharedUI/Menus/DestructiveMenuItems.hpp"
#include "SharedUI/Menus/MenuBuilder.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/ApplicationStyle.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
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

// A destructive entry is written in the destructive colour of either appearance, its symbol too;
// the entry beside it keeps the label's colour.
TEST(MenuBuilderTest, ADestructiveEntryIsWrittenInTheDestructiveColour)
{
    ApplicationStyle style;
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        const std::vector<MenuItem> items {
            { .title = "Rename", .symbol = "pencil" },
            { .title = "Delete", .symbol = "trash", .isDestructive = true },
        };
        QMenu menu;
        menu.setStyle(&style);
        MenuBuilder::fill(menu, items, nullptr);
        menu.adjustSize();
        const auto actions = menu.actions();
        EXPECT_FALSE(DestructiveMenuItems::isMarked(*actions[0]));
        EXPECT_TRUE(DestructiveMenuItems::isMarked(*actions[1]));
        const QColor destructive = QtTheme::color(ColorToken::destructive);
        const auto row = [&](int index) {
            QRect area = menu.actionGeometry(actions[index]);
            return QRect(area.left(), area.top(), area.width() / 2, area.height());
        };
        const QImage shown = test::grabbed(menu);
        const char* name = appearance == Appearance::light ? "light" : "dark";
        EXPECT_TRUE(test::holds(shown, row(1), destructive, 40)) << name << ": Delete is not in the destructive colour";
        EXPECT_FALSE(test::holds(shown, row(0), destructive, 40)) << name << ": Rename is";
    }
    QtTheme::apply(Appearance::light);
}

} // namespace
} // namespace quorvel

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "SharedUI/Shortcuts/ShortcutKeys.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Modifiers = GlobalShortcut::Modifiers;

TEST(ShortcutKeysTest, TableHoldsEightyKeysWithoutEscape)
{
    EXPECT_EQ(ShortcutKeys::keys().size(), 80u);
    EXPECT_TRUE(ShortcutKeys::isSupported(50)); // grave accent
    EXPECT_TRUE(ShortcutKeys::isSupported(90)); // F20
    EXPECT_FALSE(ShortcutKeys::isSupported(53)); // escape
    EXPECT_FALSE(ShortcutKeys::isSupported(10)); // ISO section key
}

TEST(ShortcutKeysTest, KeysymsLeadToTheTableAndBack)
{
    struct Case {
        std::uint32_t keysym;
        std::optional<std::uint32_t> keyCode;
    };
    const Case cases[] = {
        { 'a', 0 }, { '1', 18 }, { '`', 50 }, { 0xff08, 51 }, // BackSpace is Delete
        { 0xffff, 117 }, // Delete is Forward Delete
        { 0xff0d, 36 }, { 0xff51, 123 }, { 0xffbe, 122 }, { 0xffd1, 90 }, // F1, F20
        { 0xff1b, 53 }, // Escape, outside the table
        { 'A', std::nullopt }, { '!', std::nullopt }, { 0xffb0, std::nullopt }, // a shifted level, keypad 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(ShortcutKeys::keyCode(c.keysym), c.keyCode);
        if (c.keyCode && ShortcutKeys::isSupported(*c.keyCode)) {
            EXPECT_EQ(ShortcutKeys::keysym(*c.keyCode), c.keysym);
        }
    }
    EXPECT_EQ(ShortcutKeys::keysym(53), std::nullopt);
}

TEST(ShortcutKeysTest, CombinationsGiveMenuShortcutsAndDisplayTexts)
{
    struct Case {
        std::uint32_t keyCode;
        std::int64_t modifiers;
        std::string display;
        std::optional<QKeySequence> shortcut;
    };
    const Case cases[] = {
        { 0, Modifiers::shift | Modifiers::command, "Ctrl+Shift+A", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A) },
        { 96, Modifiers::control | Modifiers::option, "Meta+Alt+F5", QKeySequence(Qt::META | Qt::ALT | Qt::Key_F5) },
        { 45, Modifiers::command, "Ctrl+N", QKeySequence(Qt::CTRL | Qt::Key_N) },
        { 123, Modifiers::command, "Ctrl+Left", QKeySequence(Qt::CTRL | Qt::Key_Left) },
        { 51, Modifiers::command, "Ctrl+Backspace", QKeySequence(Qt::CTRL | Qt::Key_Backspace) },
        { 24, Modifiers::option, "Alt+=", QKeySequence(Qt::ALT | Qt::Key_Equal) },
        { 50, Modifiers::command, "Ctrl+`", QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft) },
        { 53, Modifiers::command, "Ctrl+Esc", std::nullopt },
        { 10, Modifiers::command, "Ctrl+?", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(ShortcutKeys::displayText(c.keyCode, Modifiers { c.modifiers }), c.display);
        EXPECT_EQ(ShortcutKeys::keyboardShortcut(c.keyCode, Modifiers { c.modifiers }), c.shortcut);
    }
}

class ShortcutStoreTest : public testing::Test {
protected:
    test::SettingsFixture settings;
};

TEST_F(ShortcutStoreTest, StoredTextsDefaultsAndClearedActions)
{
    settings.app->set("shortcut.newContext", "45,8");
    settings.app->set("shortcut.rename", "");
    ShortcutStore store({ settings.app, settings.center });
    EXPECT_EQ(store.keyboardShortcut(ShortcutAction::newContext), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(store.keyboardShortcut(ShortcutAction::rename), std::nullopt);
    EXPECT_EQ(store.keyboardShortcut(ShortcutAction::today), QKeySequence(Qt::CTRL | Qt::Key_T)); // the default
    EXPECT_EQ(store.keyboardShortcut(ShortcutAction::delete_), QKeySequence(Qt::CTRL | Qt::Key_Backspace));
}

TEST_F(ShortcutStoreTest, FollowsSettingsAndTellsOnlyOfRealChanges)
{
    ShortcutStore store({ settings.app, settings.center });
    int changes = 0;
    store.onChange().add([&] { ++changes; });
    settings.app->set("unrelated", true);
    test::runMainExecutor();
    EXPECT_EQ(changes, 0);

    settings.app->set("shortcut.pin", "35,12"); // ⇧⌘P
    test::runMainExecutor();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.keyboardShortcut(ShortcutAction::pin), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));

    store.setShortcuts(store.shortcuts());
    EXPECT_EQ(changes, 1);
}

TEST_F(ShortcutStoreTest, TextWithShortcutGoesBeforeTheFirstLineBreak)
{
    settings.app->set("shortcut.pin", "35,8");
    settings.app->set("shortcut.flag", "");
    ShortcutStore store({ settings.app, settings.center });
    EXPECT_EQ(store.textWithShortcut("Pin", ShortcutAction::pin), "Pin Ctrl+P");
    EXPECT_EQ(store.textWithShortcut("Pin\nKeeps it open\nlonger", ShortcutAction::pin), "Pin Ctrl+P\nKeeps it open\nlonger");
    EXPECT_EQ(store.textWithShortcut("Flag", ShortcutAction::flag), "Flag");
    EXPECT_EQ(store.textWithShortcut("Pin", std::nullopt), "Pin");
}

} // namespace
} // namespace quorvel

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Platform/X11/GlobalHotKey.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorHotKey.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Modifiers = GlobalShortcut::Modifiers;

// The desktop's side: what was grabbed, and which combinations it refuses.
class RecordingHotKey final : public GlobalHotKey {
public:
    bool grab(const HotKeyCombination& combination) override
    {
        grabs.push_back(combination);
        held = refused == combination ? std::nullopt : std::optional(combination);
        return held.has_value();
    }
    void release() override
    {
        ++releases;
        held.reset();
    }

    std::vector<HotKeyCombination> grabs;
    int releases = 0;
    std::optional<HotKeyCombination> held;
    std::optional<HotKeyCombination> refused;
};

class ContextMonitorHotKeyTest : public testing::Test {
protected:
    void save(std::optional<GlobalShortcut> shortcut)
    {
        ContextSettings::saveShortcut(shortcut, ShortcutAction::contextMonitor, *settings.app);
    }
    bool failedFlag() const { return settings.app->boolean(ContextMonitorHotKey::registrationFailedKey); }

    test::SettingsFixture settings;
    std::shared_ptr<RecordingHotKey> desktop = std::make_shared<RecordingHotKey>();
    bool onboarded = false;
    int toggles = 0;
    int stateChanges = 0;
    ContextMonitorHotKey hotKey { { desktop, settings.app, [this] { return onboarded; }, [this] { ++toggles; },
        [this] { ++stateChanges; } } };
};

TEST_F(ContextMonitorHotKeyTest, SavedShortcutsBecomeTheDesktopsCombinations)
{
    struct Case {
        GlobalShortcut shortcut;
        std::optional<HotKeyCombination> combination;
    };
    const std::vector<Case> cases {
        { GlobalShortcut::contextMonitorDefault, HotKeyCombination { 'f', true, true, false, true } },
        { { 40, { Modifiers::command | Modifiers::shift } }, HotKeyCombination { 'k', true, false, true, false } },
        { { 96, { Modifiers::option } }, HotKeyCombination { 0xffc2, false, true, false, false } }, // F5
        { { 36, { Modifiers::control } }, HotKeyCombination { 0xff0d, false, false, false, true } }, // Return
        { { 27, { Modifiers::command } }, HotKeyCombination { '-', true, false, false, false } },
        { { 53, { Modifiers::command } }, std::nullopt }, // Escape is no key of the table
    };
    for (const Case& test : cases)
        EXPECT_EQ(ContextMonitorHotKey::combination(test.shortcut), test.combination) << test.shortcut.keyCode;
}

TEST_F(ContextMonitorHotKeyTest, TheOutcomeIsPublishedOnlyWhenItChanges)
{
    // Nothing saved: the default shortcut.
    hotKey.registerHotKey();
    EXPECT_EQ(desktop->held, ContextMonitorHotKey::combination(GlobalShortcut::contextMonitorDefault));
    EXPECT_FALSE(failedFlag());
    EXPECT_EQ(stateChanges, 0);

    // Registering again lets the combination go and takes it anew, quietly.
    hotKey.registerHotKey();
    EXPECT_EQ(desktop->releases, 1);
    EXPECT_EQ(desktop->grabs.size(), 2u);
    EXPECT_EQ(stateChanges, 0);

    // Another program holds it: refused once, told once.
    desktop->refused = desktop->held;
    hotKey.registerHotKey();
    hotKey.registerHotKey();
    EXPECT_TRUE(failedFlag());
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(hotKey.registered(), GlobalShortcut::contextMonitorDefault); // kept although refused
    EXPECT_FALSE(hotKey.savedShortcutDiffers());

    // The user chose no shortcut: nothing is held and the flag is reset.
    save(std::nullopt);
    EXPECT_TRUE(hotKey.savedShortcutDiffers());
    hotKey.registerHotKey();
    EXPECT_FALSE(desktop->held);
    EXPECT_FALSE(failedFlag());
    EXPECT_EQ(stateChanges, 2);
}

TEST_F(ContextMonitorHotKeyTest, SuspendedItStaysOffUntilRegisteredAgain)
{
    hotKey.registerHotKey();
    hotKey.suspend();
    EXPECT_TRUE(hotKey.isSuspended());
    EXPECT_FALSE(desktop->held);

    const GlobalShortcut chosen { 40, { Modifiers::command | Modifiers::option } };
    save(chosen);
    EXPECT_FALSE(desktop->held);
    hotKey.registerHotKey();
    EXPECT_FALSE(hotKey.isSuspended());
    EXPECT_EQ(desktop->held, ContextMonitorHotKey::combination(chosen));
}

TEST_F(ContextMonitorHotKeyTest, WithoutADesktopEveryAttemptIsRefused)
{
    ContextMonitorHotKey without { { nullptr, settings.app, {}, {}, [this] { ++stateChanges; } } };
    without.registerHotKey();
    EXPECT_TRUE(failedFlag());
    EXPECT_EQ(stateChanges, 1);
}

TEST_F(ContextMonitorHotKeyTest, APressTogglesTheMonitorOnlyAfterOnboarding)
{
    hotKey.pressed();
    EXPECT_EQ(toggles, 0);
    onboarded = true;
    hotKey.pressed();
    EXPECT_EQ(toggles, 1);
}

} // namespace
} // namespace quorvel

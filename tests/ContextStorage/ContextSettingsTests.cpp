#include <gtest/gtest.h>

#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace Keys = ContextSettings::Keys;

class ContextSettingsTest : public testing::Test {
protected:
    void set(std::string_view key, const SettingsValue& value) { defaults.set(key, value); }

    test::TemporaryDirectory folder;
    UserDefaults defaults { SettingsFolder::open(folder / "settings", NotificationCenter::make()), "co.example.app" };
};

TEST_F(ContextSettingsTest, EveryReaderFallsBackWhenAbsent)
{
    EXPECT_TRUE(ContextSettings::quickJudgmentEnabled(defaults));
    EXPECT_EQ(ContextSettings::productiveBudget(defaults), 3);
    EXPECT_TRUE(ContextSettings::nudgeWindowOnUnproductive(defaults));
    EXPECT_EQ(ContextSettings::nudgeWindowDelay(defaults), 300);
    EXPECT_FALSE(ContextSettings::nudgeWindowOnOverBudget(defaults));
    EXPECT_EQ(ContextSettings::nudgeWindowAwayTime(defaults), 600);
    EXPECT_FALSE(ContextSettings::nudgeWindowOnContextClose(defaults));
    EXPECT_TRUE(ContextSettings::nudgeWindowOnDeskReturn(defaults));
    EXPECT_FALSE(ContextSettings::nudgeWindowAlways(defaults));
    EXPECT_EQ(ContextSettings::sessionGap(defaults), 3600);
    EXPECT_EQ(ContextSettings::autoCloseInterval(defaults), 600);
    EXPECT_EQ(ContextSettings::monitorShortcut(defaults), GlobalShortcut::contextMonitorDefault);
}

TEST_F(ContextSettingsTest, NumbersOutsideTheChoicesFallBack)
{
    for (const std::int64_t budget : { 0, 11, -1 }) {
        set(Keys::productiveBudget, budget);
        EXPECT_EQ(ContextSettings::productiveBudget(defaults), 3) << budget;
    }
    set(Keys::productiveBudget, 10);
    EXPECT_EQ(ContextSettings::productiveBudget(defaults), 10);

    set(Keys::autoCloseMinutes, 15);
    EXPECT_EQ(ContextSettings::autoCloseInterval(defaults), 600);
    set(Keys::autoCloseMinutes, 60);
    EXPECT_EQ(ContextSettings::autoCloseInterval(defaults), 3600);
    set(Keys::autoCloseMinutes, "3");
    EXPECT_EQ(ContextSettings::autoCloseInterval(defaults), 180); // a text is read as the number it starts with
    set(Keys::nudgeWindowDelayMinutes, 1);
    EXPECT_EQ(ContextSettings::nudgeWindowDelay(defaults), 60);
    set(Keys::nudgeWindowAwayMinutes, 30);
    EXPECT_EQ(ContextSettings::nudgeWindowAwayTime(defaults), 1800);
    set(Keys::sessionGapMinutes, 45);
    EXPECT_EQ(ContextSettings::sessionGap(defaults), 3600);

    for (const std::int64_t minutes : { 0, 7, 90 })
        EXPECT_EQ(ContextSettings::snoozeMinutes(minutes), 10);
    EXPECT_EQ(ContextSettings::snoozeMinutes(60), 60);
}

TEST_F(ContextSettingsTest, BooleansOfAnotherKindFallBack)
{
    set(Keys::quickJudgment, "no");
    EXPECT_TRUE(ContextSettings::quickJudgmentEnabled(defaults));
    set(Keys::quickJudgment, false);
    EXPECT_FALSE(ContextSettings::quickJudgmentEnabled(defaults));
    set(Keys::nudgeWindowOnDeskReturn, 0);
    EXPECT_TRUE(ContextSettings::nudgeWindowOnDeskReturn(defaults));
    set(Keys::nudgeWindowOnOverBudget, true);
    EXPECT_TRUE(ContextSettings::nudgeWindowOnOverBudget(defaults));
    set(Keys::nudgeWindowAlways, 1); // the plain reading: a number other than 0 is true
    EXPECT_TRUE(ContextSettings::nudgeWindowAlways(defaults));
}

TEST_F(ContextSettingsTest, ShortcutsAreSavedClearedAndReset)
{
    EXPECT_EQ(ContextSettings::shortcutKey(ShortcutAction::contextMonitor), "contextMonitorShortcut");
    EXPECT_EQ(ContextSettings::shortcutKey(ShortcutAction::flowMode), "shortcut.flowMode");

    ContextSettings::saveShortcut(std::nullopt, ShortcutAction::rename, defaults);
    EXPECT_EQ(defaults.string("shortcut.rename"), "");
    EXPECT_FALSE(ContextSettings::shortcuts(defaults).contains(ShortcutAction::rename));

    const GlobalShortcut commandT { 17, { GlobalShortcut::Modifiers::command } };
    ContextSettings::saveShortcut(commandT, ShortcutAction::contextMonitor, defaults);
    EXPECT_EQ(defaults.string("contextMonitorShortcut"), "17,8");
    EXPECT_EQ(ContextSettings::monitorShortcut(defaults), commandT);
    EXPECT_FALSE(ContextSettings::shortcuts(defaults).contains(ShortcutAction::today));

    ContextSettings::resetShortcuts(defaults);
    EXPECT_EQ(ContextSettings::storedShortcutText(ShortcutAction::rename, defaults), std::nullopt);
    EXPECT_EQ(ContextSettings::shortcuts(defaults).at(ShortcutAction::rename), defaultShortcut(ShortcutAction::rename));
    EXPECT_EQ(ContextSettings::shortcuts(defaults).size(), 22u);
}

} // namespace
} // namespace quorvel

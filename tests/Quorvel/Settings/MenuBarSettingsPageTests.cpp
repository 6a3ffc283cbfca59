#include <map>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "Quorvel/Settings/MenuBarSettingsPage.hpp"
#include "Quorvel/Settings/MenuBarSettingsWidget.hpp"
#include "SharedUI/FlowBar/FlowBarDisplay.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Flag = MenuBarSettingsPage::Flag;

constexpr Flag allFlags[] { Flag::visible, Flag::showsMark, Flag::showsCount, Flag::highlightsOverBudget,
    Flag::showsUnproductiveDot, Flag::dimsOutsideFlow, Flag::showsProductiveTime, Flag::showsProductiveRatio };

class MenuBarSettingsPageTest : public testing::Test {
protected:
    std::map<Flag, bool> enabledStates() const
    {
        std::map<Flag, bool> states;
        for (const Flag flag : allFlags)
            states[flag] = page.isEnabled(flag);
        return states;
    }
    // Every switch enabled except the given ones.
    static std::map<Flag, bool> allEnabledBut(std::vector<Flag> disabled)
    {
        std::map<Flag, bool> states;
        for (const Flag flag : allFlags)
            states[flag] = std::ranges::find(disabled, flag) == disabled.end();
        return states;
    }

    test::SettingsFixture settings;
    MenuBarSettingsPage page { settings.app, [] { return AppLanguage::Resolved::english; } };
};

TEST_F(MenuBarSettingsPageTest, WithNothingStoredOrWronglyTypedValuesEverySwitchIsOnAndEnabled)
{
    for (const Flag flag : allFlags)
        EXPECT_TRUE(page.isOn(flag)) << MenuBarSettingsPage::key(flag);
    EXPECT_EQ(enabledStates(), allEnabledBut({}));

    settings.app->set("menuBarShowsCount", std::string("no"));
    settings.app->set("menuBarVisible", 0);
    EXPECT_TRUE(page.isOn(Flag::showsCount));
    EXPECT_TRUE(page.isOn(Flag::visible));
}

TEST_F(MenuBarSettingsPageTest, TheSwitchesKeepOneOfMarkAndCountOnAndHidingTheItemDisablesItsOwnParts)
{
    page.set(Flag::showsCount, false);
    EXPECT_FALSE(settings.app->boolean("menuBarShowsCount"));
    EXPECT_EQ(enabledStates(), allEnabledBut({ Flag::showsMark, Flag::highlightsOverBudget }));
    page.set(Flag::showsMark, false); // refused while disabled
    EXPECT_TRUE(page.isOn(Flag::showsMark));
    EXPECT_EQ(settings.app->object("menuBarShowsMark"), std::nullopt);
    page.set(Flag::showsCount, true);
    EXPECT_EQ(enabledStates(), allEnabledBut({}));

    page.set(Flag::showsMark, false);
    EXPECT_EQ(enabledStates(), allEnabledBut({ Flag::showsCount }));
    page.set(Flag::showsMark, true);

    // A disabled switch keeps its stored value.
    page.set(Flag::dimsOutsideFlow, false);
    page.set(Flag::visible, false);
    EXPECT_EQ(enabledStates(), allEnabledBut({ Flag::showsMark, Flag::showsUnproductiveDot, Flag::dimsOutsideFlow }));
    EXPECT_FALSE(page.isOn(Flag::dimsOutsideFlow));
    page.set(Flag::dimsOutsideFlow, true);
    EXPECT_FALSE(settings.app->boolean("menuBarDimsOutsideFlow"));
}

TEST_F(MenuBarSettingsPageTest, TheWidgetDrawsTheStoredValuesAndAFigureSwitchedFromAFlowBarShowsAtOnce)
{
    MenuBarSettingsWidget widget(
        std::make_unique<MenuBarSettingsPage>(settings.app, [] { return AppLanguage::Resolved::english; }),
        settings.center);
    widget.resize(560, 640);
    widget.show();
    const auto box = [&](const char* title) -> QCheckBox* {
        for (auto* found : widget.findChildren<QCheckBox*>()) {
            if (found->isVisible() && found->accessibleName() == title)
                return found;
        }
        return nullptr;
    };
    ASSERT_NE(box("Open Productive Contexts"), nullptr);
    EXPECT_EQ(widget.findChildren<QCheckBox*>().size(), 8);

    FlowBarDisplay display(settings.app, settings.center);
    display.set(FlowBarDisplay::Item::count, false);
    ASSERT_TRUE(test::runMainExecutorUntil([&] {
        QApplication::processEvents();
        auto* count = box("Open Productive Contexts");
        auto* overBudget = box("Highlight When Over Budget");
        return count && !count->isChecked() && overBudget && !overBudget->isEnabled();
    }));
    // The disabled switch's title is drawn in the disabled ink too, not at full contrast.
    const auto title = [&](const char* text) -> const QLabel* {
        for (const auto* found : widget.findChildren<QLabel*>())
            if (found->isVisible() && found->text() == text)
                return found;
        return nullptr;
    };
    ASSERT_NE(title("Highlight When Over Budget"), nullptr);
    EXPECT_FALSE(title("Highlight When Over Budget")->isEnabled());
    EXPECT_TRUE(title("Dot While Unproductive")->isEnabled());
    const QPalette& ink = title("Highlight When Over Budget")->palette();
    EXPECT_NE(ink.color(QPalette::Disabled, QPalette::WindowText), ink.color(QPalette::Active, QPalette::WindowText));

    box("Show in Menu Bar")->click();
    EXPECT_FALSE(settings.app->boolean("menuBarVisible"));
}

} // namespace
} // namespace quorvel

#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <gtest/gtest.h>

#include "ContextStorage/ContextSettings.hpp"
#include "Quorvel/Settings/ContextSettingsPage.hpp"
#include "Quorvel/Settings/ContextSettingsWidget.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Picker = ContextSettingsPage::Picker;
using Switch = ContextSettingsPage::Switch;

class ContextSettingsPageTest : public testing::Test {
protected:
    ContextSettingsPage::Sources sources()
    {
        return { settings.app, settings.center, [] { return AppLanguage::Resolved::english; } };
    }

    test::SettingsFixture settings;
    ContextSettingsPage page { sources() };
    int announcements = 0;
    NotificationObserver observer = settings.center->addObserver(ContextSettings::autoCloseDidChangeNotification,
        std::nullopt, [this](const Notification&) { ++announcements; });
};

TEST_F(ContextSettingsPageTest, WithNothingStoredShowsTheDefaults)
{
    EXPECT_EQ(page.selected(Picker::productiveBudget), 3);
    EXPECT_EQ(page.selected(Picker::autoClose), 10);
    EXPECT_EQ(page.selected(Picker::sessionGap), 60);
    for (const Switch which :
        { Switch::monitorShowsOpenContexts, Switch::monitorShowsHourly, Switch::monitorShowsDayShare })
        EXPECT_TRUE(page.isOn(which));
}

TEST_F(ContextSettingsPageTest, OnlyAChangedAutoCloseTimeIsAnnounced)
{
    page.choose(Picker::autoClose, 10); // the value shown while absent
    EXPECT_EQ(announcements, 0);
    page.choose(Picker::autoClose, 20);
    EXPECT_EQ(settings.app->integer(ContextSettings::Keys::autoCloseMinutes), 20);
    EXPECT_EQ(announcements, 1);
    page.choose(Picker::autoClose, 20);
    EXPECT_EQ(announcements, 1);

    page.choose(Picker::productiveBudget, 5);
    page.choose(Picker::sessionGap, 120);
    page.set(Switch::monitorShowsHourly, false);
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(ContextSettings::productiveBudget(*settings.app), 5);
    EXPECT_EQ(ContextSettings::sessionGap(*settings.app), 120 * 60);
    EXPECT_FALSE(page.isOn(Switch::monitorShowsHourly));
}

TEST_F(ContextSettingsPageTest, AStoredValueOutsideTheChoicesSelectsNothingWhileTheReadersFallBack)
{
    settings.app->set(ContextSettings::Keys::autoCloseMinutes, 7);
    settings.app->set(ContextSettings::Keys::productiveBudget, 11);
    settings.app->set(ContextSettings::Keys::sessionGapMinutes, 45);
    EXPECT_EQ(page.selected(Picker::autoClose), std::nullopt);
    EXPECT_EQ(page.selected(Picker::productiveBudget), std::nullopt);
    EXPECT_EQ(page.selected(Picker::sessionGap), std::nullopt);
    EXPECT_EQ(ContextSettings::autoCloseInterval(*settings.app), 600);
    EXPECT_EQ(ContextSettings::productiveBudget(*settings.app), 3);
    EXPECT_EQ(ContextSettings::sessionGap(*settings.app), 3600);

    page.choose(Picker::autoClose, 10); // a change from the stored 7
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(page.selected(Picker::autoClose), 10);
}

TEST_F(ContextSettingsPageTest, TheChoicesReadAsCountsAndDurations)
{
    const auto titles = [&](Picker picker) {
        std::vector<std::string> result;
        for (const auto& row : page.pickers()) {
            if (row.picker == picker) {
                for (const auto& option : row.options)
                    result.push_back(option.title);
            }
        }
        return result;
    };
    EXPECT_EQ(titles(Picker::autoClose),
        (std::vector<std::string> { "3 min", "5 min", "10 min", "20 min", "30 min", "1 h" }));
    EXPECT_EQ(titles(Picker::sessionGap), (std::vector<std::string> { "30 min", "1 h", "2 h", "3 h" }));
    EXPECT_EQ(titles(Picker::productiveBudget).front(), "Up to 1");
    EXPECT_EQ(titles(Picker::productiveBudget).size(), 10u);
}

TEST_F(ContextSettingsPageTest, TheWidgetShowsNoSelectionForAStoredValueOutsideTheChoicesAndWritesAChoice)
{
    settings.app->set(ContextSettings::Keys::autoCloseMinutes, 7);
    ContextSettingsWidget widget(std::make_unique<ContextSettingsPage>(sources()), settings.center);
    widget.resize(560, 480);
    widget.show();
    const auto picker = [&](const char* title) -> QComboBox* {
        for (auto* found : widget.findChildren<QComboBox*>()) {
            if (found->isVisible() && found->accessibleName() == title)
                return found;
        }
        return nullptr;
    };
    auto* autoClose = picker("Close Idle Contexts After");
    ASSERT_NE(autoClose, nullptr);
    EXPECT_EQ(autoClose->currentIndex(), -1);
    EXPECT_EQ(picker("Session Gap")->currentText().toStdString(), "1 h");

    autoClose->setCurrentIndex(1);
    autoClose->activated(1); // as a user's choice signals it
    EXPECT_EQ(settings.app->integer(ContextSettings::Keys::autoCloseMinutes), 5);
    EXPECT_EQ(announcements, 1);
    ASSERT_TRUE(test::runMainExecutorUntil([&] {
        QApplication::processEvents();
        auto* shown = picker("Close Idle Contexts After");
        return shown && shown->currentText() == "5 min";
    }));
}

} // namespace
} // namespace quorvel

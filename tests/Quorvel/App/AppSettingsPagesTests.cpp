// The app's own settings pages in a settings window, on the offscreen platform, with the user's
// folders in a temporary home.

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include <QApplication>
#include <QLabel>
#include <QAbstractButton>

#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/App/AppSettingsPages.hpp"
#include "Quorvel/Permissions/PermissionGuide.hpp"
#include "Quorvel/Permissions/SystemPermission.hpp"
#include "Quorvel/Settings/PrivacySettingsWidget.hpp"
#include "Quorvel/Settings/SettingsPages.hpp"
#include "Quorvel/Settings/SettingsWindow.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

constexpr auto english = AppLanguage::Resolved::english;

// The user's folders in a temporary one, set before the app's shared settings and services are
// first made.
struct TemporaryHome {
    TemporaryHome()
    {
        for (const auto& [variable, name] : { std::pair { "HOME", "home" }, std::pair { "XDG_CONFIG_HOME", "config" },
                 std::pair { "XDG_DATA_HOME", "data" }, std::pair { "XDG_CACHE_HOME", "cache" } })
            setenv(variable, (folder / name).c_str(), 1);
    }

    test::TemporaryDirectory folder;
};

class AppSettingsPagesTest : public testing::Test {
protected:
    AppSettingsPagesTest()
    {
        registerAppSettingsPages(pages, [this] {
            ++calendarsMade;
            return calendar;
        });
    }
    ~AppSettingsPagesTest() override { PermissionGuide::shared().close(); }

    TemporaryHome home;
    SettingsPages pages;
    std::shared_ptr<CalendarEvents> calendar = CalendarEvents::make({ UserDefaults::standard(), nullptr,
        [](CalendarEvents::Window) { return std::nullopt; }, {}, [] { return AppCalendar("en_US", "UTC"); }, MainExecutor::get() });
    int calendarsMade = 0;
};

TEST_F(AppSettingsPagesTest, ThePrivacyPageIsListedAndItsPermissionButtonOpensTheGuide)
{
    SettingsWindow window({ &pages, false, [] { return english; } });
    const auto& sections = window.sections();
    EXPECT_TRUE(std::ranges::any_of(
        sections, [](const auto& section) { return std::ranges::find(section, SettingsTab::privacy) != section.end(); }));
    EXPECT_EQ(calendarsMade, 0); // made with the page only

    window.selection().set(SettingsTab::privacy);
    window.open();
    ASSERT_TRUE(test::waitUntil([&] {
        QApplication::processEvents();
        return window.shownTab() == SettingsTab::privacy;
    }));
    auto* page = dynamic_cast<PrivacySettingsWidget*>(window.page(SettingsTab::privacy));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(calendarsMade, 1);

    // No helper has reported accessibility, so its row offers the guide.
    const auto name = QString::fromStdString(localizedString("openSystemSettings", english) + " "
        + SystemPermissions::title(SystemPermission::accessibility, english));
    QAbstractButton* button = nullptr;
    // Rows drawn anew show once the event loop runs.
    ASSERT_TRUE(test::waitUntil([&] {
        QApplication::processEvents();
        for (auto* candidate : page->findChildren<QAbstractButton*>()) {
            if (candidate->accessibleName() == name && candidate->isVisible())
                button = candidate;
        }
        return button != nullptr;
    }));
    ASSERT_FALSE(PermissionGuide::shared().isOpen());
    button->click();
    EXPECT_TRUE(PermissionGuide::shared().isOpen());
    EXPECT_EQ(PermissionGuide::shared().permission(), SystemPermission::accessibility);
    EXPECT_TRUE(PermissionGuide::shared().reopensSettings());
}

TEST_F(AppSettingsPagesTest, ThePrivacyPageDrawsInTheWindowInBothAppearancesAndLanguages)
{
    const auto standard = UserDefaults::standard();
    standard->set("blockedAppBundleIDs", SettingsValue::Array { SettingsValue("org.example.Gone") });
    standard->set("blockedDomains", SettingsValue::Array { SettingsValue("example.org"), SettingsValue("bank.example") });
    for (const auto& [appearance, language, name] :
        { std::tuple { Appearance::light, AppLanguage::Resolved::english, "light-en" },
            std::tuple { Appearance::dark, AppLanguage::Resolved::english, "dark-en" },
            std::tuple { Appearance::dark, AppLanguage::Resolved::korean, "dark-ko" },
            std::tuple { Appearance::light, AppLanguage::Resolved::korean, "light-ko" } }) {
        QtTheme::apply(appearance);
        standard->set("appLanguage", std::string(language == AppLanguage::Resolved::korean ? "ko" : "en"));
        SettingsWindow window({ &pages, false, [language] { return language; } });
        window.selection().set(SettingsTab::privacy);
        window.open();
        ASSERT_TRUE(test::waitUntil([&] {
            QApplication::processEvents();
            return window.shownTab() == SettingsTab::privacy;
        }));
        // Rows drawn anew show once the event loop runs.
        ASSERT_TRUE(test::waitUntil([&] {
            QApplication::processEvents();
            const auto buttons = window.page(SettingsTab::privacy)->findChildren<QAbstractButton*>();
            return std::ranges::any_of(buttons, [](const QAbstractButton* button) { return button->isVisible(); });
        }));
        QApplication::processEvents();
        const QImage picture = window.grab().toImage();
        picture.save(QString("/tmp/ui-privacy-%1.png").arg(name));
        EXPECT_EQ(window.windowTitle().toStdString(), localizedString("settingsTabPrivacy", language)) << name;
        const auto heading = QString::fromStdString(localizedString("permissionsSection", language));
        const auto labels = window.page(SettingsTab::privacy)->findChildren<QLabel*>();
        EXPECT_TRUE(std::ranges::any_of(labels, [&](const QLabel* label) { return label->text() == heading; })) << name;
    }
    QtTheme::apply(Appearance::light);
}

} // namespace
} // namespace quorvel

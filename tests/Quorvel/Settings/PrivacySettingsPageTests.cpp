#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include "CapturePolicy/CaptureSettings.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Quorvel/Settings/ApplicationChoices.hpp"
#include "Quorvel/Settings/ApplicationPickerDialog.hpp"
#include "Quorvel/Settings/PrivacySettingsPage.hpp"
#include "Quorvel/Settings/PrivacySettingsWidget.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using CalendarButton = PrivacySettingsPage::CalendarButton;
using Control = UsageEvent::Control;

constexpr const char* helperDomain = "co.brenlow.quorvel.helper";

// The app's own screen check on the display the tests run on, or on one that does not exist.
bool screenCheck(bool onRealDisplay)
{
    X11DesktopProbe probe({ onRealDisplay ? std::nullopt : std::optional<std::string>(":9999"), std::nullopt,
        std::nullopt, std::nullopt, std::make_shared<DesktopApps>(std::vector<std::filesystem::path> {}) });
    return probe.screenRecordingAccess().granted;
}

// An "applications" folder of desktop entries.
struct EntryFolder {
    void write(const std::string& id, const std::string& name, const std::string& extra = {}) const
    {
        std::ofstream(folder.path() / (id + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << id << "\n"
            << extra;
    }
    DesktopApps apps() const { return DesktopApps({ folder.path() }); }

    test::TemporaryDirectory folder;
};

class PrivacySettingsPageTest : public testing::Test {
protected:
    PrivacySettingsPageTest() { settings.app->addSuite(helperDomain); }

    PrivacySettingsPage::Sources sources(bool appCanCapture = false)
    {
        return { { settings.app, [appCanCapture] { return appCanCapture; } }, blocklist, calendar,
            [this](SystemPermission permission) { guides.push_back(permission); },
            [this](Control control) { clicks.push_back(control); },
            [](const std::string& appID) -> std::optional<std::string> {
                if (appID == "org.example.Editor")
                    return "Editor";
                return std::nullopt;
            },
            [this] { return language; } };
    }

    test::SettingsFixture settings;
    std::shared_ptr<UserDefaults> helper = std::make_shared<UserDefaults>(settings.folder, helperDomain);
    std::shared_ptr<BlocklistModel> blocklist
        = std::make_shared<BlocklistModel>(settings.app, settings.center, MainExecutor::get());
    std::vector<CalendarEvents::Window> askedFrom; // the window of each question asked
    std::optional<CalendarConsent> answer;
    std::shared_ptr<CalendarEvents> calendar = CalendarEvents::make({ settings.app, nullptr,
        [this](CalendarEvents::Window from) {
            askedFrom.push_back(from);
            return answer;
        },
        {}, [] { return AppCalendar("en_US", "UTC"); }, MainExecutor::get() });
    std::vector<SystemPermission> guides;
    std::vector<Control> clicks;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    PrivacySettingsPage page { sources() };
};

TEST_F(PrivacySettingsPageTest, ScreenRecordingIsGrantedByEitherProcessAndAccessibilityByTheHelperAlone)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    struct Case {
        std::optional<bool> helperScreen;
        std::optional<bool> helperAccessibility;
        bool appOnDisplay;
        bool screen;
        bool accessibility;
    };
    for (const Case& c : {
             Case { std::nullopt, std::nullopt, false, false, false },
             Case { true, std::nullopt, false, true, false },
             Case { false, false, true, true, false },
             Case { std::nullopt, true, false, false, true },
         }) {
        for (const auto& [key, value] : { std::pair { "helperScreenRecordingGranted", c.helperScreen },
                 std::pair { "helperAccessibilityGranted", c.helperAccessibility } }) {
            if (value)
                helper->set(key, *value);
            else
                helper->removeObject(key);
        }
        PrivacySettingsPage shown(sources(screenCheck(c.appOnDisplay)));
        EXPECT_FALSE(shown.isGranted(SystemPermission::screenRecording)); // until the first refresh
        shown.pageShown();
        const auto rows = shown.permissionRows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].isGranted, c.screen) << c.appOnDisplay;
        EXPECT_EQ(rows[1].isGranted, c.accessibility);
        for (const auto& row : rows) {
            EXPECT_EQ(row.status, row.isGranted ? "Granted" : "Not Granted");
            EXPECT_EQ(row.button.has_value(), !row.isGranted);
        }
    }
    page.openPermissionSettings(SystemPermission::accessibility);
    EXPECT_EQ(clicks, std::vector { Control::settingsPermissionOpenSystemSettings });
    EXPECT_EQ(guides, std::vector { SystemPermission::accessibility });
}

TEST_F(PrivacySettingsPageTest, TheCalendarRowFollowsTheStoredConsent)
{
    EXPECT_EQ(page.calendarRow().button, CalendarButton::request);
    answer = CalendarConsent { CalendarConsent::Status::denied };
    page.calendarButtonClicked(0x4a00003);
    EXPECT_EQ(askedFrom, std::vector<CalendarEvents::Window> { 0x4a00003 }) << "not asked over the settings window";
    EXPECT_EQ(page.calendarRow().button, CalendarButton::askAgain);
    EXPECT_EQ(page.calendarRow().buttonTitle, "Show How…");
    EXPECT_EQ(page.calendarRow().status, "Not Granted");

    answer = std::nullopt; // closed without answering: the refusal stands
    page.calendarButtonClicked(0x4a00003);
    EXPECT_EQ(askedFrom.size(), 2U);
    EXPECT_EQ(page.calendarRow().button, CalendarButton::askAgain);

    answer = CalendarConsent { CalendarConsent::Status::granted };
    page.calendarButtonClicked(0x4a00003);
    const auto granted = page.calendarRow();
    EXPECT_EQ(granted.button, CalendarButton::none);
    EXPECT_EQ(granted.status, "Granted");
    EXPECT_EQ(clicks,
        (std::vector { Control::settingsCalendarRequest, Control::settingsCalendarOpenSystemSettings,
            Control::settingsCalendarOpenSystemSettings }));
    page.calendarButtonClicked(0x4a00003);
    EXPECT_EQ(askedFrom.size(), 3U);
}

TEST_F(PrivacySettingsPageTest, TheDomainFieldOffersOnlyANewNormalisedHost)
{
    blocklist->storeDomains({ "blocked.com" });
    struct Case {
        const char* input;
        std::optional<std::string> domain;
    };
    for (const Case& c : {
             Case { "  Example.COM \n", "example.com" },
             Case { "https://www.Example.com:8443/path?q=1", "www.example.com" },
             Case { "example.org..", "example.org" },
             Case { "*.example.net", "example.net" },
             Case { "exa mple.com", std::nullopt },
             Case { "localhost", std::nullopt },
             Case { ".example.com", std::nullopt },
             Case { "example..com", std::nullopt },
             Case { "", std::nullopt },
             Case { "Blocked.com", std::nullopt },
             Case { "mail.blocked.com", "mail.blocked.com" },
         }) {
        page.setDomainInput(c.input);
        EXPECT_EQ(page.domainToAdd(), c.domain) << c.input;
    }

    page.setDomainInput("localhost");
    page.addDomain();
    EXPECT_EQ(page.domainInput(), "localhost");
    page.setDomainInput("HTTP://News.Example/");
    page.addDomain();
    EXPECT_EQ(page.domainInput(), "");
    EXPECT_EQ(settings.app->stringArray(CaptureSettings::blockedDomainsKey),
        (std::vector<std::string> { "blocked.com", "news.example" }));
    EXPECT_EQ(page.domains(), (std::vector<std::string> { "blocked.com", "news.example" }));
}

TEST_F(PrivacySettingsPageTest, RemovingAnEntryListedTwiceRemovesBoth)
{
    blocklist->storeApps({ "org.example.A", "org.example.B", "org.example.A" });
    blocklist->storeDomains({ "a.com", "b.com", "a.com" });
    page.removeApp("org.example.A");
    page.removeDomain("a.com");
    EXPECT_EQ(page.apps(), std::vector<std::string> { "org.example.B" });
    EXPECT_EQ(settings.app->stringArray(CaptureSettings::blockedDomainsKey), std::vector<std::string> { "b.com" });
}

TEST_F(PrivacySettingsPageTest, AddingAppsSkipsIdsListedInAnyCaseAndWritesEvenWhenNothingIsNew)
{
    blocklist->storeApps({ "org.example.Editor" });
    page.addApps({ "org.example.Browser", "ORG.EXAMPLE.EDITOR", "org.example.Player", "org.example.browser" });
    EXPECT_EQ(settings.app->stringArray(CaptureSettings::blockedAppBundleIDsKey),
        (std::vector<std::string> { "org.example.Editor", "org.example.Browser", "org.example.Player" }));

    int changes = 0;
    const auto observer = settings.center->addObserver(
        UserDefaults::didChangeNotification, std::nullopt, [&](const Notification&) { ++changes; });
    page.addApps({ "org.example.player" });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(page.apps().size(), 3u);
    EXPECT_EQ(page.appName("org.example.Editor"), "Editor");
    EXPECT_EQ(page.appName("org.example.Gone"), "org.example.Gone");
}

TEST_F(PrivacySettingsPageTest, ThePickerListsTheInstalledAppsByNameAndItsChoiceBlocksTheirWindows)
{
    EntryFolder entries;
    entries.write("org.example.Zed", "zed");
    entries.write("firefox", "Firefox Web Browser");
    entries.write("org.mozilla.firefox", "Firefox");
    entries.write("code", "Code", "StartupWMClass=Code\n");
    entries.write("org.example.Gone", "Gone", "Hidden=true\n");
    entries.write("org.example.Helper", "Helper", "NoDisplay=true\n");
    const DesktopApps apps = entries.apps();
    EXPECT_EQ(applicationChoices(apps),
        (std::vector<ApplicationChoice> { { "code", "Code" }, { "org.mozilla.firefox", "Firefox" },
            { "org.example.Helper", "Helper" }, { "org.example.Zed", "zed" } }));
    // A program's own helper is part of it, not an app to pick.
    EXPECT_EQ(applicationChoices(apps, { "org.example.Helper" }),
        (std::vector<ApplicationChoice> { { "code", "Code" }, { "org.mozilla.firefox", "Firefox" }, { "org.example.Zed", "zed" } }));

    blocklist->storeApps({ "CODE" });
    ApplicationPickerDialog picker(applicationChoices(apps), AppLanguage::Resolved::english, nullptr);
    EXPECT_FALSE(picker.addButton()->isEnabled());
    for (const int row : { 0, 1, 3 })
        picker.list()->item(row)->setSelected(true);
    EXPECT_TRUE(picker.addButton()->isEnabled());
    page.addApps(picker.chosenAppIDs());
    EXPECT_EQ(page.apps(), (std::vector<std::string> { "CODE", "org.mozilla.firefox", "org.example.Zed" }));

    const auto blocked = CaptureSettings::blocklist(*settings.app);
    for (const auto& [instance, className] : { std::pair { "Navigator", "firefox" }, std::pair { "code", "Code" },
             std::pair { "zed", "org.example.Zed" } }) {
        const auto appID = apps.appID({ std::nullopt, std::nullopt, instance, className });
        EXPECT_TRUE(blocked.blocksApp(appID)) << className << " " << appID.value_or("-");
    }
}

TEST_F(PrivacySettingsPageTest, TheWidgetShowsCountsOnlyForListsWithEntries)
{
    PrivacySettingsWidget widget(std::make_unique<PrivacySettingsPage>(sources()),
        { settings.center, calendar, [] { return std::vector<ApplicationChoice> {}; } });
    widget.resize(620, 700);
    widget.show();
    const auto counts = [&] {
        std::vector<std::string> shown;
        for (auto* label : widget.findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty() && label->text().at(0).isDigit())
                shown.push_back(label->text().toStdString());
        }
        return shown;
    };
    EXPECT_TRUE(counts().empty());

    blocklist->storeDomains({ "a.com", "b.com" });
    ASSERT_TRUE(test::runMainExecutorUntil([&] {
        QApplication::processEvents();
        return counts() == std::vector<std::string> { "2" };
    }));
    widget.domainField()->setText("c.com");
    widget.domainField()->textEdited("c.com"); // as typing signals it
    widget.domainField()->returnPressed();
    EXPECT_EQ(page.domains().size(), 3u);
    EXPECT_TRUE(widget.domainField()->text().isEmpty());
}

} // namespace
} // namespace quorvel

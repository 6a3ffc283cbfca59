// The permission gate over real settings files (the helper's reports in its own domain, written
// as another process writes them) on a virtual clock, and its page on the offscreen platform.

#include "Quorvel/Permissions/PermissionGate.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QAbstractButton>
#include <QImage>

#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include "AppSupport/OnboardingFlow.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Permissions/PermissionGateView.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using P = SystemPermission;
using List = std::vector<SystemPermission>;

class PermissionGateTest : public testing::Test {
protected:
    PermissionGateTest()
    {
        app->addSuite("co.brenlow.quorvel.helper");
        app->set(OnboardingFlow::stateKey, std::string("completed"));
        app->set("recordingEnabled", true);
    }
    ~PermissionGateTest() override { settle(); }

    PermissionGate::Environment environment()
    {
        return { app, [this] { return ScreenRecordingAccess { appScreen, appScreen ? "" : appScreenBlocked, obstacle }; }, center,
            [this](UsageEvent event) { events.push_back(std::move(event)); },
            [this](UsageEvent::Control control) { clicks.push_back(control); },
            [this](SystemPermission permission) { guides.push_back(permission); }, clock, context.get_executor() };
    }

    // The helper writes its report from its own process: through a folder object of its own.
    void helperReports(bool screen, bool accessibility)
    {
        UserDefaults helper(SettingsFolder::open(folder.path(), NotificationCenter::make()), "co.brenlow.quorvel.helper");
        helper.set(SystemPermissions::helperScreenRecordingKey, screen);
        helper.set(SystemPermissions::helperAccessibilityKey, accessibility);
    }

    void settle()
    {
        context.restart();
        context.poll();
    }

    void advance(double seconds)
    {
        settle();
        clock->advance(seconds);
        settle();
    }

    test::TemporaryDirectory folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> app
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path(), center), "co.brenlow.quorvel");
    boost::asio::io_context& context = MainExecutor::defaultContext();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    bool appScreen = false;
    // Why the app's check fails: none where a grant could make it pass.
    std::string appScreenBlocked;
    ScreenRecordingAccess::Obstacle obstacle = ScreenRecordingAccess::Obstacle::none;
    std::vector<UsageEvent> events;
    std::vector<UsageEvent::Control> clicks;
    std::vector<SystemPermission> guides;
};

TEST_F(PermissionGateTest, ListsTheMissingPermissionsOnlyAfterOnboardingWhileRecordingIsOn)
{
    struct Case {
        const char* state;
        bool recording;
        bool helperScreen;
        bool appScreen;
        bool accessibility;
        List permissions;
    };
    const Case cases[] {
        { "completed", true, false, false, false, { P::accessibility, P::screenRecording } },
        { "completed", true, false, true, false, { P::accessibility } },
        { "completed", true, true, false, true, {} },
        { "completed", true, false, false, true, { P::screenRecording } },
        { "completed", false, false, false, false, {} },
        { "started", true, false, false, false, {} },
        { "done", true, false, false, false, {} }, // not "completed"
    };
    for (const auto& entry : cases) {
        app->set(OnboardingFlow::stateKey, std::string(entry.state));
        app->set("recordingEnabled", entry.recording);
        helperReports(entry.helperScreen, entry.accessibility);
        appScreen = entry.appScreen;
        const PermissionGate gate(environment());
        EXPECT_EQ(gate.permissions(), entry.permissions) << entry.state << entry.recording;
        EXPECT_EQ(gate.missing(), entry.permissions);
    }
}

TEST_F(PermissionGateTest, FollowsTheHelpersReportsAndShowsEveryRowGrantedForAMomentBeforeItClears)
{
    PermissionGate gate(environment());
    gate.start();
    int changes = 0;
    gate.onChange().add([&] { ++changes; });
    EXPECT_EQ(gate.missing(), (List { P::accessibility, P::screenRecording }));

    // The app relays the helper's announcement.
    helperReports(false, true);
    center->post(PermissionGate::helperStateDidChangeNotification);
    settle();
    EXPECT_EQ(gate.permissions(), (List { P::accessibility, P::screenRecording })) << "a granted one stays listed";
    EXPECT_EQ(gate.missing(), (List { P::screenRecording }));

    helperReports(true, true);
    gate.refresh();
    EXPECT_EQ(gate.permissions(), (List { P::accessibility, P::screenRecording }));
    EXPECT_TRUE(gate.missing().empty());
    advance(0.4);
    gate.refresh(); // does not start the display again
    advance(0.2);
    EXPECT_TRUE(gate.permissions().empty());
    EXPECT_EQ(changes, 3);

    // Withdrawn during the display: the gate stays.
    helperReports(true, false);
    gate.refresh();
    helperReports(true, true);
    gate.refresh();
    advance(0.3);
    helperReports(true, false);
    gate.refresh();
    advance(1);
    EXPECT_EQ(gate.permissions(), (List { P::accessibility }));
    EXPECT_EQ(gate.missing(), (List { P::accessibility }));
}

TEST_F(PermissionGateTest, CountsEachDistinctMissingListOnceAndOpensTheGuide)
{
    PermissionGate gate(environment());
    gate.reportShown();
    gate.reportShown();
    helperReports(false, true);
    gate.refresh();
    gate.reportShown();
    helperReports(false, false);
    gate.refresh();
    gate.reportShown();
    ASSERT_EQ(events.size(), 2U);
    using Shown = UsageEvent::PermissionGateShown;
    EXPECT_EQ(std::get<Shown>(events[0].value()).missing,
        (std::vector<UsageEvent::Permission> { UsageEvent::Permission::accessibility, UsageEvent::Permission::screenRecording }));
    EXPECT_EQ(std::get<Shown>(events[1].value()).missing,
        (std::vector<UsageEvent::Permission> { UsageEvent::Permission::screenRecording }));

    gate.openSettings(P::screenRecording);
    EXPECT_EQ(clicks, (std::vector<UsageEvent::Control> { UsageEvent::Control::permissionGateOpenSystemSettings }));
    EXPECT_EQ(guides, (List { P::screenRecording }));
}

TEST_F(PermissionGateTest, ThePageListsTheRowsAndTurningRecordingOffLiftsTheGateAtOnce)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
            app->set("recordingEnabled", true);
            helperReports(false, true);
            events.clear();
            guides.clear();
            PermissionGate gate(environment());
            gate.start();
            PermissionGateView page(gate, [language] { return language; });
            page.resize(900, 640);
            page.show();
            QApplication::processEvents();
            EXPECT_EQ(events.size(), 1U) << "the page's appearance is counted";
            ASSERT_TRUE(page.guideButton(0));
            EXPECT_EQ(page.defaultButton(), page.guideButton(0));
            EXPECT_FALSE(page.guideButton(1)) << "accessibility shows as granted";
            // The default button in the prominent style: the accent's fill, whatever the appearance.
            QAbstractButton& guide = *page.guideButton(0);
            const QImage picture = page.grab().toImage();
            const QPoint inside = guide.mapTo(&page, QPoint(6, guide.height() / 2));
            EXPECT_EQ(picture.pixelColor(inside), QtTheme::color(ColorToken::accent));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&page, &press);
            EXPECT_EQ(guides, (List { P::screenRecording }));
            if (const char* pictures = std::getenv("PERMISSION_PICTURES")) {
                page.grab().save(QString::fromStdString(std::string(pictures) + "/gate-"
                    + (appearance == Appearance::light ? "light-" : "dark-")
                    + (language == AppLanguage::Resolved::english ? "en" : "ko") + ".png"));
            }
            page.turnRecordingOffButton().click();
            EXPECT_FALSE(app->boolean("recordingEnabled"));
            EXPECT_TRUE(gate.permissions().empty()) << "no granted display on the way out";
        }
    }
    QtTheme::apply(Appearance::light);
}

// Where this session's screen can never be recorded, no guide can help: the page's default
// action, which Return presses, is turning recording off, and every guide's button is secondary.
TEST_F(PermissionGateTest, WhereTheScreenCannotBeRecordedHereThePageLeadsWithTurningRecordingOff)
{
    appScreenBlocked = "a Wayland session";
    obstacle = ScreenRecordingAccess::Obstacle::waylandSession;
    struct Case {
        bool accessibility;
        List missing;
    };
    for (const auto& entry : { Case { false, { P::accessibility, P::screenRecording } }, Case { true, { P::screenRecording } } }) {
        app->set("recordingEnabled", true);
        helperReports(false, entry.accessibility);
        guides.clear();
        PermissionGate gate(environment());
        gate.start();
        EXPECT_EQ(gate.missing(), entry.missing);
        EXPECT_TRUE(gate.leadsWithRecordingOff());
        PermissionGateView page(gate, [] { return AppLanguage::Resolved::english; });
        page.resize(900, 640);
        page.show();
        QApplication::processEvents();
        EXPECT_EQ(page.defaultButton(), &page.turnRecordingOffButton());
        const QImage picture = page.grab().toImage();
        const auto fill = [&](QAbstractButton& button) {
            return picture.pixelColor(button.mapTo(&page, QPoint(6, button.height() / 2)));
        };
        EXPECT_EQ(fill(page.turnRecordingOffButton()), QtTheme::color(ColorToken::accent));
        for (int row = 0; row < int(entry.missing.size()); ++row) {
            ASSERT_TRUE(page.guideButton(row)) << row;
            EXPECT_NE(fill(*page.guideButton(row)), QtTheme::color(ColorToken::accent)) << row;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&page, &press);
        EXPECT_TRUE(guides.empty()) << "a guide opened";
        EXPECT_FALSE(app->boolean("recordingEnabled"));
        EXPECT_TRUE(gate.permissions().empty());
        EXPECT_FALSE(gate.leadsWithRecordingOff());
    }

    // Where the screen could still be granted the guide leads, as before.
    appScreenBlocked.clear();
    obstacle = ScreenRecordingAccess::Obstacle::none;
    app->set("recordingEnabled", true);
    helperReports(false, true);
    const PermissionGate gate(environment());
    EXPECT_EQ(gate.missing(), (List { P::screenRecording }));
    EXPECT_FALSE(gate.leadsWithRecordingOff());
}

} // namespace
} // namespace quorvel

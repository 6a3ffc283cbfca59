// The onboarding's permissions page over real settings files: the helper's reports arrive in its
// own domain as another process writes them, the checks run on a virtual clock, and the page is
// drawn on the offscreen platform.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <boost/asio/io_context.hpp>

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"
#include "Quorvel/Onboarding/OnboardingGrantedWidget.hpp"
#include "Quorvel/Onboarding/OnboardingPermissionsStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"
#include "Quorvel/Onboarding/OnboardingRowWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/Quorvel/Onboarding/OnboardingPictures.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using PermissionControl = OnboardingPermissionsStep::Control;
using CalendarControl = OnboardingPermissionsStep::CalendarControl;
using Status = CalendarConsent::Status;

class OnboardingPermissionsStepTest : public testing::Test {
protected:
    OnboardingPermissionsStepTest() { settings.app->addSuite("co.brenlow.quorvel.helper"); }
    ~OnboardingPermissionsStepTest() override
    {
        context.restart();
        context.poll();
    }

    // The helper writes its report from its own process: through a folder object of its own.
    void helperReports(std::string_view key, bool granted)
    {
        UserDefaults(SettingsFolder::open(settings.root / "settings", NotificationCenter::make()), "co.brenlow.quorvel.helper")
            .set(key, granted);
    }

    OnboardingPermissionStatus current() const
    {
        return OnboardingPermissionStatus::read(
            settings.app, [this] { return appScreen; }, CalendarConsent::read(*settings.app).status);
    }

    std::unique_ptr<OnboardingPermissionsStep> makeStep(bool isLive = true)
    {
        return std::make_unique<OnboardingPermissionsStep>(
            OnboardingPermissionsStep::Inputs { { OnboardingFlow::steps.begin(), OnboardingFlow::steps.end() }, isLive,
                [this] { ++backs; }, [this](const OnboardingPermissionStatus& status) { continued.push_back(status); },
                current(), [this](const OnboardingPermissionStatus& status) { recordingOff.push_back(status); } },
            OnboardingPermissionsStep::Environment {
                [this] { return current(); },
                [this](SystemPermission permission) { guides.push_back(permission); },
                [this](CalendarEvents::Window from) {
                    askedFrom.push_back(from);
                    CalendarConsent { answer, {}, {} }.write(*settings.app);
                },
                [this] { ++raises; },
                [this] { return language; },
                clock,
                context.get_executor(),
            });
    }

    void oneCheck()
    {
        context.restart();
        context.poll();
        clock->advance(OnboardingPermissionsStep::checkInterval);
        context.restart();
        context.poll();
    }

    test::SettingsFixture settings;
    boost::asio::io_context& context = MainExecutor::defaultContext();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    ScreenRecordingAccess appScreen; // not granted, for no reason the app could tell
    Status answer = Status::denied; // what the user answers when asked for the calendar
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    int backs = 0;
    int raises = 0;
    std::vector<CalendarEvents::Window> askedFrom;
    std::vector<SystemPermission> guides;
    std::vector<OnboardingPermissionStatus> continued;
    std::vector<OnboardingPermissionStatus> recordingOff;
};

TEST_F(OnboardingPermissionsStepTest, TheControlsFollowTheStatus)
{
    struct Case {
        OnboardingPermissionStatus status;
        PermissionControl accessibility;
        PermissionControl screenRecording;
        CalendarControl calendar;
        bool canContinue;
    };
    const Case cases[] {
        { { false, false, Status::notDetermined }, PermissionControl::defaultButton, PermissionControl::button,
            CalendarControl::request, false },
        { { true, false, Status::granted }, PermissionControl::granted, PermissionControl::defaultButton,
            CalendarControl::granted, false },
        { { false, true, Status::denied }, PermissionControl::defaultButton, PermissionControl::granted,
            CalendarControl::notGranted, false },
        { { true, true, Status::notDetermined }, PermissionControl::granted, PermissionControl::granted,
            CalendarControl::request, true },
    };
    const auto step = makeStep();
    for (const auto& entry : cases) {
        step->apply(entry.status);
        EXPECT_EQ(step->control(SystemPermission::accessibility), entry.accessibility);
        EXPECT_EQ(step->control(SystemPermission::screenRecording), entry.screenRecording);
        EXPECT_EQ(step->calendarControl(), entry.calendar);
        EXPECT_EQ(step->canContinue(), entry.canContinue);
        step->continueOn();
    }
    // Only the last status could continue, and it went on as shown.
    ASSERT_EQ(continued.size(), 1U);
    EXPECT_EQ(continued[0], cases[3].status);
}

TEST_F(OnboardingPermissionsStepTest, TheHelpersReportsAreSeenAtTheNextCheckAndAnAccessibilityGrantRaisesTheWindow)
{
    const auto step = makeStep();
    int changes = 0;
    step->onChange().add([&] { ++changes; });
    step->start();
    helperReports(SystemPermissions::helperScreenRecordingKey, true);
    EXPECT_FALSE(step->status().screenRecording) << "seen before a check";
    oneCheck();
    EXPECT_TRUE(step->status().screenRecording);
    EXPECT_EQ(raises, 0) << "screen recording only changes its row";
    oneCheck();
    EXPECT_EQ(changes, 1) << "an unchanged status changes nothing";
    helperReports(SystemPermissions::helperAccessibilityKey, true);
    oneCheck();
    EXPECT_TRUE(step->status().accessibility);
    EXPECT_EQ(raises, 1);
    EXPECT_TRUE(step->canContinue());
    step->stop();
    context.restart();
    context.poll();
    EXPECT_EQ(clock->pendingTimerCount(), 0U);
}

TEST_F(OnboardingPermissionsStepTest, AStepThatIsNotLiveKeepsItsStatusButItsButtonsStillWork)
{
    const auto step = makeStep(false);
    step->start();
    EXPECT_EQ(clock->pendingTimerCount(), 0U);
    helperReports(SystemPermissions::helperAccessibilityKey, true);
    step->apply(current());
    EXPECT_FALSE(step->status().accessibility);
    step->openGuide(SystemPermission::screenRecording);
    EXPECT_EQ(guides, (std::vector<SystemPermission> { SystemPermission::screenRecording }));
}

TEST_F(OnboardingPermissionsStepTest, ARefusedCalendarShowsNotGranted)
{
    const auto step = makeStep();
    EXPECT_EQ(step->calendarControl(), CalendarControl::request);
    step->requestCalendarAccess(0x2a00007);
    EXPECT_EQ(askedFrom, std::vector<CalendarEvents::Window> { 0x2a00007 }) << "not asked over the page's window";
    EXPECT_EQ(step->status().calendar, Status::denied);
    EXPECT_EQ(step->calendarControl(), CalendarControl::notGranted);
    EXPECT_EQ(step->notGrantedTitle(), localizedString("permissionNotGranted", language));
}

TEST_F(OnboardingPermissionsStepTest, WhereTheScreenCannotBeRecordedThePageSaysWhyAndGoesOnWithRecordingOff)
{
    using Obstacle = ScreenRecordingAccess::Obstacle;
    const ScreenRecordingAccess wayland { false, "The session is a Wayland session (wayland); recording needs X11",
        Obstacle::waylandSession };
    const std::string waylandNote = SystemPermissions::screenBlocked(wayland, language, AppChannel::bundleName());
    struct Case {
        bool helperScreen;
        ScreenRecordingAccess app;
        bool canTurnOff;
    };
    const Case cases[] {
        { false, wayland, true },
        { false, { false, "cannot open display :9", Obstacle::display }, true },
        { false, { false, "" }, false }, // no reason known: the guide is the way
        { false, { true, "" }, false },
        { true, wayland, false }, // the helper records: nothing to turn off
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.app.reason + (entry.helperScreen ? " (helper granted)" : ""));
        helperReports(SystemPermissions::helperScreenRecordingKey, entry.helperScreen);
        appScreen = entry.app;
        recordingOff.clear();
        const auto step = makeStep();
        EXPECT_EQ(step->canTurnRecordingOff(), entry.canTurnOff);
        const auto row = step->row(SystemPermission::screenRecording);
        const std::string said = SystemPermissions::screenBlocked(entry.app, language, AppChannel::bundleName());
        EXPECT_EQ(row.note && row.note->starts_with(said), entry.canTurnOff) << row.note.value_or("");
        EXPECT_EQ(row.noteStandsOut, entry.canTurnOff);
        // No permission's button is the default one where turning recording off is.
        EXPECT_EQ(step->control(SystemPermission::accessibility),
            entry.canTurnOff ? PermissionControl::button : PermissionControl::defaultButton);
        step->turnRecordingOff();
        EXPECT_EQ(recordingOff.size(), entry.canTurnOff ? 1U : 0U);
        if (!recordingOff.empty()) {
            EXPECT_EQ(recordingOff[0].screenRecordingBlocked, entry.app);
        }
    }
    // A Wayland session is named in the user's words, with a full stop, not the check's.
    EXPECT_EQ(waylandNote.find("XDG_SESSION_TYPE"), std::string::npos) << waylandNote;
    EXPECT_TRUE(waylandNote.ends_with(".")) << waylandNote;

    // On the page, the button stands beside the disabled Continue as the primary one: Return
    // finishes with recording off.
    helperReports(SystemPermissions::helperScreenRecordingKey, false);
    appScreen = wayland;
    recordingOff.clear();
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        OnboardingPermissionsStepWidget page(makeStep());
        page.show();
        auto* button = dynamic_cast<OnboardingPrimaryButton*>(page.turnRecordingOffButton());
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(page.continueButton().isEnabled());
        EXPECT_FALSE(dynamic_cast<OnboardingPrimaryButton*>(page.row(SystemPermission::accessibility).trailing()));
        EXPECT_FALSE(dynamic_cast<OnboardingPrimaryButton*>(page.row(SystemPermission::screenRecording).trailing()));
        const QLabel& note = page.row(SystemPermission::screenRecording).note();
        EXPECT_TRUE(note.text().toStdString().starts_with(waylandNote));
        EXPECT_EQ(note.palette().color(QPalette::WindowText), QtTheme::color(ColorToken::label));
        test::keep(page, std::string("permissions-wayland-") + (appearance == Appearance::light ? "light" : "dark"));
        EXPECT_EQ(button->text().toStdString(), localizedString("permissionGateTurnRecordingOff", language));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&page.frame(), &press);
        EXPECT_TRUE(guides.empty()) << "Return opened a guide";
    }
    QtTheme::apply(Appearance::light);
    EXPECT_EQ(recordingOff.size(), 2U);
}

using test::keep;

TEST_F(OnboardingPermissionsStepTest, ThePageDrawsTheControlsAndReturnOpensTheGuideForTheFirstMissingPermission)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        for (const auto shown : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
            language = shown;
            const std::string suffix = std::string(appearance == Appearance::light ? "light" : "dark") + "-"
                + (shown == AppLanguage::Resolved::english ? "en" : "ko");
            guides.clear();
            OnboardingPermissionsStepWidget page(makeStep());
            page.show();
            EXPECT_TRUE(dynamic_cast<OnboardingPrimaryButton*>(page.row(SystemPermission::accessibility).trailing()));
            EXPECT_TRUE(dynamic_cast<DialogButtonWidget*>(page.row(SystemPermission::screenRecording).trailing()));
            EXPECT_FALSE(page.continueButton().isEnabled());
            keep(page, "permissions-missing-" + suffix);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&page.frame(), &press);
            EXPECT_EQ(guides, (std::vector<SystemPermission> { SystemPermission::accessibility }));

            // Screen recording missing: its row tells where recording works.
            const QLabel& note = page.row(SystemPermission::screenRecording).note();
            EXPECT_TRUE(note.isVisibleTo(&page));
            EXPECT_EQ(note.text().toStdString(), *SystemPermissions::note(SystemPermission::screenRecording, language, AppChannel::bundleName()));

            page.step().apply({ true, false, Status::denied });
            QApplication::processEvents();
            EXPECT_TRUE(dynamic_cast<OnboardingGrantedWidget*>(page.row(SystemPermission::accessibility).trailing()));
            EXPECT_TRUE(dynamic_cast<OnboardingPrimaryButton*>(page.row(SystemPermission::screenRecording).trailing()));
            auto* refused = dynamic_cast<QLabel*>(page.calendarRow().trailing());
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->text().toStdString(), localizedString("permissionNotGranted", language));

            const int missingHeight = page.row(SystemPermission::screenRecording).sizeHint().height();
            page.step().apply({ true, true, Status::granted });
            QApplication::processEvents();
            EXPECT_TRUE(page.continueButton().isEnabled());
            // Granted, the row still tells where recording works, at the same height.
            EXPECT_TRUE(note.isVisibleTo(&page));
            EXPECT_EQ(note.text().toStdString(), *SystemPermissions::note(SystemPermission::screenRecording, language, AppChannel::bundleName()));
            EXPECT_EQ(page.row(SystemPermission::screenRecording).sizeHint().height(), missingHeight);
            keep(page, "permissions-granted-" + suffix);
            QApplication::sendEvent(&page.frame(), &press);
            ASSERT_EQ(continued.size(), 1U);
            continued.clear();
        }
    }
    QtTheme::apply(Appearance::light);
}

} // namespace
} // namespace quorvel

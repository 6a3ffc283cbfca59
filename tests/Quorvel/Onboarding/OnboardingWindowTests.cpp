// The onboarding window over the model services of the test's main loop and real settings files:
// its pages follow the step machine, finishing hands over to the main window, and closing it
// early ends the app. Drawn on the offscreen platform.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>

#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "Quorvel/Onboarding/OnboardingConnectStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingFrameWidget.hpp"
#include "Quorvel/Onboarding/OnboardingInfoStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingPermissionsStepWidget.hpp"
#include "Quorvel/Onboarding/OnboardingPrimaryButton.hpp"
#include "Quorvel/Onboarding/OnboardingState.hpp"
#include "Quorvel/Onboarding/OnboardingWindow.hpp"
#include "Quorvel/Permissions/AppScreenRecordingCheck.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/Quorvel/Onboarding/OnboardingPictures.hpp"
#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/ScopedEnvironment.hpp"

namespace quorvel {
namespace {

using Step = OnboardingFlow::Step;

class OnboardingWindowTest : public test::ModelServicesFixture {
protected:
    ~OnboardingWindowTest() override { QtTheme::apply(Appearance::light); }

    std::unique_ptr<OnboardingWindow> makeWindow(AppLanguage::Resolved language = AppLanguage::Resolved::english)
    {
        const auto state = std::make_shared<OnboardingState>(OnboardingState::Environment {
            settings.app, [] { return false; }, [this] { ++seeded; }, [this] { ++registered; },
            [this](UsageEvent event) { events.push_back(std::move(event)); } });
        return std::make_unique<OnboardingWindow>(OnboardingWindow::Environment {
            state,
            [this](UsageEvent event) { events.push_back(std::move(event)); },
            [this] { ++mainShown; },
            [this] { ++ended; },
            services,
            WebBrowser::shared(),
            {
                [this] { return current(); },
                [](SystemPermission) {},
                [](CalendarEvents::Window) {},
                [] {},
                [language] { return language; },
                clock,
                context.get_executor(),
            },
        });
    }

    // Shows the window and lets its start run.
    void open(OnboardingWindow& window)
    {
        window.show();
        pump();
        QApplication::processEvents();
    }

    template <class Page> Page* page(const OnboardingWindow& window) { return dynamic_cast<Page*>(window.page()); }

    void pressReturn(OnboardingWindow& window)
    {
        auto* frame = window.page()->findChild<OnboardingFrameWidget*>();
        ASSERT_TRUE(frame);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(frame, &press);
        QApplication::processEvents();
    }

    test::SettingsFixture settings;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    OnboardingPermissionStatus granted { true, true, CalendarConsent::Status::denied };
    std::function<OnboardingPermissionStatus()> current = [this] { return granted; };
    int seeded = 0;
    int registered = 0;
    int mainShown = 0;
    int ended = 0;
};

TEST_F(OnboardingWindowTest, WalksFromWelcomeToDoneAndHandsOverToTheMainWindow)
{
    const test::StagedAppIcon icon;
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
            const std::string suffix = std::string(appearance == Appearance::light ? "light" : "dark") + "-"
                + (language == AppLanguage::Resolved::english ? "en" : "ko");
            settings.app->removeObject(OnboardingFlow::stateKey);
            settings.app->removeObject(OnboardingFlow::stepKey);
            mainShown = 0;
            const auto window = makeWindow(language);
            open(*window);
            ASSERT_TRUE(page<OnboardingInfoStepWidget>(*window));
            EXPECT_EQ(window->steps().step(), Step::welcome);
            test::keep(*window, "window-welcome-" + suffix);
            pressReturn(*window);
            ASSERT_TRUE(page<OnboardingConnectStepWidget>(*window));
            EXPECT_EQ(settings.app->string(OnboardingFlow::stepKey), "ai");
            window->steps().stepDone(UsageEvent::OnboardingStep::modelConnection, UsageEvent::OnboardingResult::skipped);
            QApplication::processEvents();
            ASSERT_TRUE(page<OnboardingPermissionsStepWidget>(*window));
            test::keep(*window, "window-permissions-" + suffix);
            pressReturn(*window); // both granted: Continue is the primary button
            ASSERT_TRUE(page<OnboardingInfoStepWidget>(*window));
            EXPECT_EQ(window->steps().step(), Step::done);
            test::keep(*window, "window-done-" + suffix);
            pressReturn(*window);
            EXPECT_EQ(mainShown, 1);
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(settings.app->string(OnboardingFlow::stateKey), "completed");
            pump();
            EXPECT_EQ(ended, 0) << "closing a completed onboarding leaves the app running";
        }
    }
}

TEST_F(OnboardingWindowTest, ClosingItBeforeCompletionEndsTheAppAndKeepsThePage)
{
    settings.app->set(OnboardingFlow::stepKey, std::string("permissions"));
    const auto window = makeWindow();
    open(*window);
    ASSERT_TRUE(page<OnboardingPermissionsStepWidget>(*window));
    EXPECT_EQ(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), Qt::WindowFlags());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    window->close();
    EXPECT_EQ(ended, 0) << "one turn of the event loop later";
    QApplication::processEvents();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(settings.app->string(OnboardingFlow::stepKey), "permissions");
}

TEST_F(OnboardingWindowTest, InAWaylandSessionThePermissionsPageSaysWhyAndFinishesWithRecordingOff)
{
    const test::ScopedEnvironment wayland(std::map<std::string, std::string> { { "XDG_SESSION_TYPE", "wayland" } });
    // The helper has reported accessibility but not screen recording; the app's own check is
    // the real one, which no Wayland session passes.
    current = [this] {
        return OnboardingPermissionStatus::read(settings.app, appScreenRecordingAccess, CalendarConsent::Status::denied);
    };
    settings.app->set("helperAccessibilityGranted", true);
    settings.app->set(OnboardingFlow::stateKey, std::string("started"));
    settings.app->set(OnboardingFlow::stepKey, std::string("permissions"));
    const auto window = makeWindow();
    open(*window);
    auto* permissions = page<OnboardingPermissionsStepWidget>(*window);
    ASSERT_TRUE(permissions);
    const auto& blocked = permissions->step().status().screenRecordingBlocked;
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->obstacle, ScreenRecordingAccess::Obstacle::waylandSession);
    EXPECT_FALSE(permissions->continueButton().isEnabled());
    auto* turnOff = dynamic_cast<QAbstractButton*>(permissions->turnRecordingOffButton());
    ASSERT_TRUE(turnOff);
    test::keep(*window, "window-permissions-wayland");

    turnOff->click();
    QApplication::processEvents();
    EXPECT_EQ(mainShown, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settings.app->string(OnboardingFlow::stateKey), "completed");
    EXPECT_FALSE(settings.app->string(OnboardingFlow::stepKey));
    EXPECT_EQ(settings.app->object("recordingEnabled"), SettingsValue(false));
    EXPECT_EQ(seeded, 1);
    EXPECT_EQ(registered, 1);
    pump();
    EXPECT_EQ(ended, 0);
}

TEST_F(OnboardingWindowTest, AnAlreadyCompletedOnboardingHandsOverAtOnce)
{
    settings.app->set(OnboardingFlow::stateKey, std::string("completed"));
    const auto window = makeWindow();
    open(*window);
    EXPECT_EQ(mainShown, 1);
    EXPECT_FALSE(window->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(ended, 0);
}

} // namespace
} // namespace quorvel

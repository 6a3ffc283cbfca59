#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Task.hpp"
#include "Quorvel/MainWindow/MainWindow.hpp"

namespace quorvel {

class AwayTracker;
class CalendarEvents;
class FlowClock;
class AppUpdater;
class FlowBarDisplay;
class UpdateWindow;
class FlowModeState;
class TodayTotals;
class HelperLauncher;
class MainWindowSelection;
class TextFocusReleaser;
class ThemeFollower;
class SettingsWindow;
class SystemTimeChanges;
class OnboardingState;
class OnboardingWindow;

// The main app's start-up and shut-down: the appearance before the first window, the services
// started in one fixed order, the app's side of the relay (the notifications it forwards and the
// commands it answers), the launch argument, and the orderly end that stops model calls and sends
// pending usage events before the process exits. The helper is never quit with the app; only its
// watchdog stops. Main thread only; one per process.
class AppDelegate {
public:
    explicit AppDelegate(MainWindowSelection& selection);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Before the first window: the app's scroll bars and palette.
    void applyAppearance();
    // The start-up list, in order; `arguments` is the command line, the program path included.
    void startServices(const std::vector<std::string>& arguments);

    // A request to show a context: a relay showContext payload, or what a later start of the app
    // handed over. A decimal id is selected in the front main window, or in a new one when none is
    // open; an empty request only brings a main window forward (or opens one); anything else is
    // ignored.
    void showContext(const std::optional<std::string>& payload);
    // Quit, the last main window closed, SIGTERM, SIGINT and the relay's quitMain: the watchdog
    // stops, model calls end (about 3 s at most), usage events get 1 s, then the event loop ends.
    // Later calls do nothing.
    void beginTermination();
    // The helper's request to quit the app (the relay's quitMain): the watchdog stops at once, and
    // the termination begins on the next turn of the event loop, once the relay's handler is done.
    void quitMain();
    bool isTerminating() const { return isTerminating_; }

    // Opens a new main window.
    void openMainWindow();
    // The first-run window, while onboarding is not complete; none after.
    OnboardingWindow* onboardingWindow() const { return onboardingWindow_.get(); }
    // Shows the settings window and brings it forward.
    void showSettings();
    // The app's one settings window, made hidden on first use (at the latest by the warm-up a
    // second after launch).
    SettingsWindow& settingsWindow();

private:
    // Gives this installation's app its desktop entry and icon, by which the desktop shows it and
    // its windows, and makes it the user's handler of the Apple sign-in's callback addresses,
    // which the browser then starts it with; gives the helper the unlisted entry by which the
    // desktop shows the helper's windows as the app's.
    void installDesktopEntry();
    void installRelayHandlers();
    void syncPeerSettings();
    void appActivationChanged(bool active);
    void openOnboardingWindow();
    // Raises the first-run guide and makes it the active window, while it shows.
    void bringOnboardingForward();
    // The app's one reader of the calendars, made on first use.
    const std::shared_ptr<CalendarEvents>& calendarEvents();
    void startUpdates();
    // What a new main window's content is made from: the app's store, settings and services.
    MainWindow::Content mainWindowContent();

    MainWindowSelection& selection_;
    bool isTerminating_ = false;
    std::unique_ptr<TextFocusReleaser> textFocusReleaser_;
    std::unique_ptr<SystemTimeChanges> timeChanges_; // the flow clock and the day boundaries hear it
    std::shared_ptr<ThemeFollower> themeFollower_;
    std::unique_ptr<FlowClock> flowClock_;
    std::unique_ptr<FlowModeState> flowModeState_;
    std::shared_ptr<TodayTotals> todayTotals_; // the flow bars' figures
    std::unique_ptr<FlowBarDisplay> flowBarDisplay_;
    std::unique_ptr<AwayTracker> awayTracker_;
    std::unique_ptr<QObject> activationObserver_;
    std::shared_ptr<AppUpdater> updater_;
    std::unique_ptr<UpdateWindow> updateWindow_; // made on the first check the user asks for
    std::shared_ptr<CalendarEvents> calendarEvents_; // the app's one reader of the calendars
    std::unique_ptr<SettingsWindow> settingsWindow_;
    std::optional<Task<void>> settingsWarmUp_; // the settings window's warm-up a second after launch
    std::shared_ptr<OnboardingState> onboardingState_;
    std::unique_ptr<OnboardingWindow> onboardingWindow_;
};

} // namespace quorvel

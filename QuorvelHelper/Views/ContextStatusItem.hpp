#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QMenu>
#include <QSystemTrayIcon>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "CapturePolicy/FlowState.hpp"
#include "CapturePolicy/RecordingPause.hpp"
#include "CapturePolicy/RecordingStop.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "QuorvelHelper/StatusItem/StatusMenu.hpp"

class QDialog;

namespace quorvel {

class Clock;
class OpenContextWatcher;
class TodayTotals;
class UserDefaults;

// The helper's item in the desktop's tray (a StatusNotifierItem) and its menu. The item shows
// while recording is on and the user keeps it ("menuBarVisible"); its picture puts together what
// a menu-bar title would show (the mark, the count or the yellow badge, the red dot, the pause or
// warning symbol for a full disk or a model problem), and its tooltip carries today's figures and the spoken description. The menu
// drops from the item on a click as on a context click, and is built afresh at each opening from
// the open-context watcher and the settings. Confined to
// the main thread.
class ContextStatusItem {
public:
    static constexpr std::string_view recordingEnabledKey = "recordingEnabled";
    static constexpr std::string_view visibleKey = "menuBarVisible";
    static constexpr std::string_view skipsQuitConfirmationKey = "skipsQuitConfirmation";
    static constexpr const char* flowClockDidChange = "FlowClockDidChange";

    struct Sources {
        std::shared_ptr<OpenContextWatcher> watcher;
        std::shared_ptr<TodayTotals> todayTotals; // none: no figures
        std::shared_ptr<UserDefaults> standard;
        std::shared_ptr<NotificationCenter> center; // settings changes and "FlowClockDidChange"
        std::shared_ptr<Clock> clock;
        std::function<AppLanguage::Resolved()> language;
        std::function<AppCalendar()> calendar; // the app-language calendar
        std::function<FlowState()> flowState;
        std::function<std::optional<RecordingStop>()> recordingStop;
        // What the menu says first about models that cannot serve; empty when all is well.
        std::function<std::vector<std::string>()> problemLines;
        std::function<bool()> isOnboardingComplete;
        // Whether the desktop's tray takes items over the bus (their menus then travel as
        // dbusmenu layouts); asked once, when the first tray item is made, as Qt does.
        std::function<bool()> trayHostOnBus;
        std::string appDisplayName;
        // What keeps the recorder from recording; none when nothing does (or no such source).
        std::function<std::optional<RecordingProblem>()> recordingProblem;
        // The project of an id, for the contexts' items; none: no item shows one.
        std::function<std::optional<ProjectRecord>(std::optional<std::int64_t>)> project;
    };

    // What the menu asks the application to do. The item records the usage events of its menu.
    struct Actions {
        std::function<void()> openMainApp;
        std::function<void()> showContextMonitor; // none until the program has the window
        std::function<void()> quitAll;
        // Opens the context's app and window; true when it could.
        std::function<bool(const WorkEnvironment&)> returnToContext;
        // Stores the pause, refreshes the pause controller and tells the other programs.
        std::function<void(const RecordingPause::Option&)> pauseRecording;
        // Ends a pause and tells the other programs; true when a pause was running.
        std::function<bool()> resumeRecording;
        // Sets the flow override and tells the other programs; true when the state changed.
        std::function<bool(bool on)> setFlowMode;
        std::function<void(UsageEvent)> track;
    };

    ContextStatusItem(Sources sources, Actions actions);
    ~ContextStatusItem();
    ContextStatusItem(const ContextStatusItem&) = delete;
    ContextStatusItem& operator=(const ContextStatusItem&) = delete;

    // Once at launch: follows the settings, the flow clock, the watcher and today's figures.
    void start();
    // Shows, hides and draws the item as the settings and the state ask.
    void update();
    // Refills the menu (as at each opening).
    void rebuildMenu();
    // Runs the menu entry's action.
    void perform(const StatusMenu::Entry& entry);
    // Asks before quitting unless the user chose not to be asked; asked again while the question
    // is open, brings it to the front.
    void quit();

    // The item while it is shown.
    QSystemTrayIcon* trayIcon() const { return tray_.get(); }
    QMenu& menu() { return menu_; }
    const std::vector<StatusMenu::Entry>& entries() const { return entries_; }
    QString toolTip() const;

private:
    bool isWanted() const;
    void draw();
    // `onBus`: the menu travels to the desktop as a dbusmenu layout, which reads titles its way.
    void fill(QMenu& menu, const std::vector<StatusMenu::Entry>& entries, bool onBus);
    void track(UsageEvent event) const;

    const Sources sources_;
    const Actions actions_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::optional<bool> menuOnBus_; // decided with the first tray item
    QMenu menu_;
    QMenu dropped_; // the same menu drawn here, dropped at the pointer on a click
    std::vector<StatusMenu::Entry> entries_;
    std::vector<std::unique_ptr<QMenu>> submenus_; // of the current entries
    std::vector<NotificationObserver> observers_;
    std::size_t watcherListener_ = 0;
    std::size_t totalsListener_ = 0;
    std::string tooltip_;
    QDialog* quitQuestion_ = nullptr; // the Quit question while it is open
};

} // namespace quorvel

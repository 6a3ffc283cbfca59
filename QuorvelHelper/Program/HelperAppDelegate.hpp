#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/Relay/HelperLock.hpp"
#include "CapturePolicy/RecordingProblem.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/NotificationCenter.hpp"

namespace quorvel {

class BrowserURLReader;
class Clock;
class ContextAnalyzer;
class ContextMonitorHotKey;
class ContextMonitorWindow;
class ContextRegistrar;
class ContextStatusItem;
class DaySummaryReporter;
class DeskReturnTracker;
class DesktopProbe;
class FlowAutoOff;
class FlowBarDisplay;
class FlowClock;
class FlowModeState;
class FrameRecorder;
class MainAppLink;
class MainAppWatcher;
class NudgeWindow;
class OpenContextWatcher;
class ProcessRelay;
class QuickJudge;
class RecordingInterruptionObserver;
class RecordingPauseController;
class RuleTriggers;
class SystemAwayEvents;
class SystemTimeChanges;
class TextFocusReleaser;
class ThemeFollower;
class TodayTotals;
class WorkEnvironmentOpener;

// The helper program's owner of everything long-lived: decides whether this process may run at
// all (one helper per installation, and only while something needs it), starts the services in
// their fixed order, answers the relay commands of the app and the MCP server, reports the
// helper's own permissions while the app runs, follows settings changed elsewhere, and finishes
// the services in order when the helper quits. Confined to the main executor.
class HelperAppDelegate : public std::enable_shared_from_this<HelperAppDelegate> {
public:
    // How long the last relay messages get to leave after the services have finished.
    static constexpr double relayGrace = 0.2;
    static constexpr double permissionInterval = 0.5;

    // `quitProcess` ends the event loop with the exit status; it is called once.
    static std::shared_ptr<HelperAppDelegate> make(Executor mainExecutor, std::function<void(int)> quitProcess);
    ~HelperAppDelegate();

    HelperAppDelegate(const HelperAppDelegate&) = delete;
    HelperAppDelegate& operator=(const HelperAppDelegate&) = delete;

    // The start-up sequence. Ends the process with status 0, before anything is written or shown,
    // when another helper of this installation holds the lock or nothing needs the helper.
    void start();
    // The quit sequence: every termination goes through it and logs `reason` (what made the
    // helper end); a second request does nothing.
    void quit(const std::string& reason);
    // Whether the quit sequence has begun (also for the ends at start).
    bool isQuitting() const { return isQuitting_; }

    // Recording is on, or this installation's main app runs.
    bool shouldKeepRunning() const;
    // Quits on the next pass of the event loop when nothing keeps the helper running.
    void terminateIfIdle();

    // Follows what the other program changed in the shared settings.
    void applySettings();

private:
    HelperAppDelegate(Executor mainExecutor, std::function<void(int)> quitProcess);

    bool acquireInstanceLock();
    // Why nothing needs the helper, for the log: settings that could not be read are named.
    std::string idleReason() const;
    void makeServices();
    void makeStatusItem();
    void makeContextMonitor();
    void registerRelayHandlers();
    void mainAppLaunched();
    void mainAppTerminated();
    void updatePermissionState();
    void updatePermissionTimer();
    void schedulePermissionTick();
    void requestPermissions();
    void handleReturnToContext(const std::optional<std::string>& payload, bool again);
    void startRecording(double launchTime);
    // Shows what keeps the recorder from recording in the tray item and stores it for the app.
    void showRecordingProblem(std::optional<RecordingProblem> problem);

    const Executor main_;
    const std::function<void(int)> quitProcess_;
    const Log log_ { "helper" };
    std::unique_ptr<HelperLock> instanceLock_;
    bool isRecording_ = false;
    std::optional<RecordingProblem> recordingProblem_;
    AppLanguage::Resolved language_ {};
    bool isQuitting_ = false;
    BootTimer permissionTimer_;
    bool permissionPolling_ = false;
    std::vector<NotificationObserver> observers_;

    std::shared_ptr<NotificationCenter> center_;
    std::unique_ptr<SystemTimeChanges> timeChanges_; // day changes re-arm on its notices
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<ProcessRelay> relay_;
    std::shared_ptr<SystemAwayEvents> awayEvents_;
    std::shared_ptr<DesktopProbe> desktop_;
    std::shared_ptr<BrowserURLReader> accessibility_;
    std::shared_ptr<FrameRecorder> recorder_;
    std::shared_ptr<ContextAnalyzer> analyzer_;
    std::shared_ptr<QuickJudge> judge_;
    std::shared_ptr<RuleTriggers> ruleTriggers_;
    std::shared_ptr<FlowAutoOff> flowAutoOff_;
    std::shared_ptr<DeskReturnTracker> deskReturn_;
    std::shared_ptr<RecordingInterruptionObserver> interruptionObserver_;
    std::shared_ptr<RecordingPauseController> pauseController_;
    std::unique_ptr<FlowClock> flowClock_;
    std::shared_ptr<ThemeFollower> themeFollower_;
    std::unique_ptr<TextFocusReleaser> textFocusReleaser_;
    std::shared_ptr<MainAppLink> mainAppLink_;
    std::shared_ptr<MainAppWatcher> mainAppWatcher_;
    std::shared_ptr<WorkEnvironmentOpener> opener_;
    std::shared_ptr<OpenContextWatcher> watcher_;
    std::shared_ptr<ContextRegistrar> registrar_;
    std::shared_ptr<TodayTotals> todayTotals_;
    std::unique_ptr<ContextStatusItem> statusItem_;
    std::shared_ptr<DaySummaryReporter> daySummaries_;
    std::shared_ptr<NudgeWindow> nudge_;
    std::shared_ptr<FlowModeState> monitorFlow_; // the monitor's flow bar
    std::shared_ptr<FlowBarDisplay> flowDisplay_;
    std::unique_ptr<ContextMonitorWindow> monitor_;
    std::unique_ptr<ContextMonitorHotKey> hotKey_;
};

} // namespace quorvel

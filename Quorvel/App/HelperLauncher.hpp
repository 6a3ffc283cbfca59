#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Relay/HelperPolicy.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Desktop/AutostartEntry.hpp"

namespace quorvel {

class Clock;
class NotificationCenter;
class ProcessLauncher;
class UserDefaults;

// The main app's watchdog for its helper: while the app runs, this installation's helper runs,
// in this build, and none is started while a helper of another installed copy runs. Every two
// seconds it checks the helper and starts it when it is gone, with a grace period after each
// launch and at most three unplanned launches a minute; when a helper keeps dying the watchdog
// stops and says so (isStopped, watchdogDidChangeNotification) until restart(). Each launch is
// logged, and so is the end of each helper it launched, with the exit status or the signal its wait
// tells. It also owns the helper's login item (an autostart entry).
//
// Helpers are found by program path and user (AppChannel::runningApplications) and ended through
// a pidfd after their program is checked again, so a process that merely has the helper's name,
// or took a listed process's id, never gets a signal.
//
// Confined to the main executor.
class HelperLauncher : public std::enable_shared_from_this<HelperLauncher> {
public:
    static constexpr const char* loginItemDidChangeNotification = "LoginItemDidChange";
    // Posted when the watchdog stops or is restarted.
    static constexpr const char* watchdogDidChangeNotification = "HelperWatchdogDidChange";
    static constexpr double tickInterval = 2;
    static constexpr double launchGrace = 5;
    static constexpr int quitPolls = 100;
    static constexpr double quitPollInterval = 0.1;

    // Where the installation's programs are.
    struct Installation {
        std::string baseIdentifier;
        std::filesystem::path mainAppURL;
        std::string helperIdentifier;
        std::filesystem::path helperAppURL;
        std::string helperName; // the login item's name

        std::filesystem::path helperProgram() const;
        // The standard-settings key under which the helper records its build.
        std::string helperBuildKey() const { return "helperBuild." + helperAppURL.string(); }
        // This program's installation (AppChannel).
        static Installation current();
    };

    struct Environment {
        Installation installation;
        std::shared_ptr<UserDefaults> standard; // with the helper's domain on its search list
        std::optional<std::string> currentBuild; // the app's "CFBundleVersion"
        std::function<bool()> appScreenRecordingGranted; // the app's own screen-capture pre-flight
        std::shared_ptr<ProcessLauncher> launcher;
        std::filesystem::path loginItemFile; // AutostartEntry::fileFor(helper identifier)
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
        std::shared_ptr<NotificationCenter> center;
    };

    static std::shared_ptr<HelperLauncher> make(Environment environment);
    // The app's launcher over the real installation, settings, processes and clock.
    static std::shared_ptr<HelperLauncher> shared();

    HelperLauncher(const HelperLauncher&) = delete;
    HelperLauncher& operator=(const HelperLauncher&) = delete;

    // At app launch, once: ends other copies' helpers and a helper of another build, then starts
    // the watchdog and runs its first tick.
    void start();
    // One watchdog tick; callers that want the helper back now set nextLaunchIsPlanned first.
    void ensureRunning();
    // Ends this installation's helper and waits up to about ten seconds for it; true when none is
    // left running. Leaves expectsTermination alone.
    boost::asio::awaitable<bool> quitHelper();

    // This installation's helper runs.
    bool isHelperRunning() const;
    // Starts the helper now unless it runs, also after the watchdog gave up.
    void launchNow();

    // The watchdog gave up on a helper that kept dying; restart() brings it back with a planned
    // launch.
    bool isStopped() const { return isStopped_; }
    void restart();

    // While true the watchdog does nothing (the app is quitting, or a caller quits the helper).
    bool expectsTermination = false;
    // The next launch is planned: it skips the other-copy check and the limiter. Cleared by every
    // launch.
    bool nextLaunchIsPlanned = false;

    // The login item.
    AutostartEntry::Status loginItemStatus() const;
    // Enables or disables it; whether that worked. Posts loginItemDidChangeNotification either way.
    bool setLoginItemEnabled(bool enabled);
    // Enables it once per user, when recording is on ("didTryLoginItemAutoRegistration").
    void autoRegisterLoginItem();

private:
    explicit HelperLauncher(Environment environment);

    AppChannel::RunningApplications runningHelpers() const;
    bool terminateStaleHelpers();
    void checkStaleScreenRecording(const AppChannel::RunningApplications& helpers);
    // Logs the end of a helper this app did not start, which no wait tells.
    void noteHelperSeen(const AppChannel::RunningApplications& helpers);
    void launch();
    void scheduleTick();
    void stopWatchdog();

    Environment environment_;
    AutostartEntry loginItem_;
    Log logger_;
    HelperPolicy::RestartLimiter limiter_;
    HelperPolicy::StaleScreenRecordingCheck staleScreenRecording_;
    std::optional<double> launchedAt_;
    // The helper running at the last tick or launch, and whether this app started it.
    struct RunningHelper {
        pid_t pid = 0;
        bool startedHere = false;
    };
    std::optional<RunningHelper> runningHelper_;
    bool helperRan_ = false; // a helper ran before: a launch starts it again
    BootTimer timer_;
    bool isStopped_ = false;
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Updates/UpdateService.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/CancellationToken.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Executor.hpp"
#include "Quorvel/ModelListeners.hpp"

namespace quorvel {

class UserDefaults;

// The app's updates: checks for a newer build (a minute after launch, then daily, and whenever the
// user asks), offers it, fetches and prepares it, and hands over to the new build. Before the
// installation takes the app's place the helper is ended; when the installation is aborted while
// the helper is being ended, the helper is started again at once as a planned launch.
//
// A scheduled check only records the version it found (the sidebar offers it); a user's check
// opens the update window, which follows `state()`. Confined to the main executor.
class AppUpdater : public std::enable_shared_from_this<AppUpdater> {
public:
    static constexpr double firstCheckDelay = 60;
    static constexpr double checkInterval = 24 * 60 * 60;
    // The build the user chose to skip (its "CFBundleVersion"); scheduled checks do not offer it.
    static constexpr const char* skippedVersionKey = "updateSkippedVersion";

    // What the installation hand-over asks of the helper's launcher.
    struct Helper {
        std::function<void(bool)> expectTermination; // the watchdog leaves an expected end alone
        std::function<boost::asio::awaitable<bool>()> quit; // ends the helper and waits for it
        std::function<void()> startPlanned; // starts it again at once, not counted as a crash
    };

    struct Sources {
        std::optional<UpdateService> service; // none: updates are off
        std::shared_ptr<UserDefaults> standard;
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
        Helper helper;
        // Starts the new build of the installation and ends this app.
        std::function<void(const std::filesystem::path& installation)> relaunch;
        // Shows the update window for a user's check.
        std::function<void()> showWindow;
    };

    enum class Phase {
        idle, // nothing to show
        checking, // a user's check runs
        upToDate, // a user's check found nothing newer
        failed, // `failure` says why
        offer, // `item` is offered
        downloading, // `item` is being fetched: `received` of its length so far
        installing, // the helper is ending, then the new build takes over
    };

    struct State {
        Phase phase = Phase::idle;
        std::optional<UpdateItem> item;
        std::string failure;
        std::uint64_t received = 0;
    };

    // `availability`: the found version or whether a check may start.
    enum class Change { state, availability };

    static std::shared_ptr<AppUpdater> make(Sources sources);
    AppUpdater(const AppUpdater&) = delete;
    AppUpdater& operator=(const AppUpdater&) = delete;

    // At launch: removes what an earlier update left beside the installation and schedules the
    // first check. Nothing when updates are off.
    void start();

    bool isEnabled() const { return sources_.service.has_value(); }
    // Whether a check may start now: false while a check, download or installation runs.
    bool canCheckForUpdates() const { return isEnabled() && !isBusy(); }
    // The version people see of a newer build found and not skipped.
    const std::optional<std::string>& availableVersion() const { return availableVersion_; }
    bool isEndingHelperForInstall() const { return isEndingHelperForInstall_; }
    const State& state() const { return state_; }
    ModelListeners<Change>& listeners() { return listeners_; }

    // A user's check: shows the window, which follows it. Nothing while one cannot start.
    void checkForUpdates();
    // The window's answers.
    void later();
    void skip();
    void install();
    // Stops a download (back to the offer); closes a finished check's window.
    void cancel();

    // What the steps report; public so that the hand-over's answers can be driven directly.
    void foundUpdate(const UpdateItem& item, bool userInitiated);
    void foundNoUpdate();
    // The update ended with an error (download, verification, unpacking or installation).
    void aborted(const std::string& message);
    // Holds the relaunch while the helper is ended, then runs `continuation` unless an abort
    // came in the meantime.
    void postponeRelaunch(std::function<void()> continuation);

private:
    explicit AppUpdater(Sources sources);

    bool isBusy() const;
    void setState(State state);
    void setAvailableVersion(std::optional<std::string> version);
    void scheduleCheck(double seconds);
    void startCheck(bool userInitiated);
    boost::asio::awaitable<void> check(bool userInitiated);
    boost::asio::awaitable<void> fetch(UpdateItem item, CancellationToken token);

    Sources sources_;
    State state_;
    std::optional<std::string> availableVersion_;
    bool isChecking_ = false;
    bool isShowingCheck_ = false; // a user's check whose window is up
    bool isEndingHelperForInstall_ = false;
    std::optional<CancellationSource> download_;
    BootTimer timer_;
    ModelListeners<Change> listeners_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ContextCore/Day/AwayTime.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Platform/Session/AwayEventSource.hpp"
#include "Platform/X11/DesktopProbe.hpp"

namespace quorvel {

class Clock;
class FlowAutoOff;

// Notices when the user leaves the computer (sleep, display sleep, screen lock, screensaver) and
// comes back. Keeps the start of the absence in "flowAwaySince" for the flow auto-off and the sync
// bridge, lets the flow auto-off re-check at every change, and after a long enough absence
// announces a desk return so the nudge window can greet the user. Confined to the main executor.
class DeskReturnTracker : public std::enable_shared_from_this<DeskReturnTracker> {
public:
    static constexpr double idleCheckInterval = 60;

    struct Environment {
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
        std::shared_ptr<AwayEventSource> awayEvents;
        std::shared_ptr<DesktopProbe> desktop;
        std::shared_ptr<FlowAutoOff> flowAutoOff;
    };

    // The neighbours told about absences; each may be empty.
    struct Hooks {
        std::function<void()> flowMayHaveChanged; // the sync registrar, when an absence begins
        std::function<void()> wake; // the sync registrar, when the user is back
        std::function<void(Date)> deskReturn; // the open-context watcher's desk return, and its refresh
    };

    static std::shared_ptr<DeskReturnTracker> make(Environment environment, Hooks hooks);

    DeskReturnTracker(const DeskReturnTracker&) = delete;
    DeskReturnTracker& operator=(const DeskReturnTracker&) = delete;

    // Once at helper start: observes the away events, starts the idle check and the flow
    // auto-off, and takes up an absence already in progress.
    void start();
    void handle(AwayTime::Reason reason, bool isStart);
    // Ends an absence that no event ended once recent input shows the user is back.
    void checkIdleReturn();
    std::optional<AwayTime::Reason> currentAwayReason();
    // Reports a finished absence of that many seconds.
    void returned(std::optional<double> duration);
    // Before quitting: the time the helper does not run counts as absence.
    void markAwayAtQuit();

    const AwayTime& away() const { return away_; }

private:
    DeskReturnTracker(Environment environment, Hooks hooks)
        : environment_(std::move(environment))
        , hooks_(std::move(hooks))
    {
    }
    void scheduleIdleCheck();

    const Environment environment_;
    const Hooks hooks_;
    AwayTime away_;
    std::unique_ptr<AwaySubscription> subscription_;
    BootTimer idleTimer_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel {

class Clock;
class RecordingInterruptionObserver;

// Keeps the recorder's pause interruption in line with the pause and flow settings: tells the
// recorder whether recording is stopped, removes a pause whose end has passed (or that outlived
// recording being switched off), wakes itself at the end of a timed pause, re-checks after a wake
// and after every flow-clock change, and applies a flow switch that came from the phone.
// Confined to the main executor.
class RecordingPauseController : public std::enable_shared_from_this<RecordingPauseController> {
public:
    struct Environment {
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
        std::shared_ptr<NotificationCenter> center; // "FlowClockDidChange"
        std::shared_ptr<AwayEventSource> awayEvents; // wake
        std::function<void(ProcessRelay::Command)> postSoon; // the relay's postSoon
    };

    static std::shared_ptr<RecordingPauseController> make(Environment environment);

    RecordingPauseController(const RecordingPauseController&) = delete;
    RecordingPauseController& operator=(const RecordingPauseController&) = delete;

    // Keeps the observer, starts observing wake and flow-clock changes, and refreshes.
    void start(std::shared_ptr<RecordingInterruptionObserver> observer);
    // Re-reads the settings; called after every change to them as well.
    void refresh();
    // Stores the override that turns flow mode on or off as of `at`, unless it already is so or
    // recording is switched off. A switch on moves an earlier away start forward to `at`.
    void applyFlowMode(bool on, Date at);

    bool hasPendingResume() const { return resumeTimer_.isPending(); }

private:
    explicit RecordingPauseController(Environment environment) : environment_(std::move(environment)) {}

    const Environment environment_;
    std::shared_ptr<RecordingInterruptionObserver> observer_;
    BootTimer resumeTimer_;
    std::unique_ptr<AwaySubscription> wakeObservation_;
    NotificationObserver flowObserver_;
};

} // namespace quorvel

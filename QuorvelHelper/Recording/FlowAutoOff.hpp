#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel {

class Clock;

// Switches a flow that the user turned on by hand off once the user has been away for
// "flowAutoOffHours" hours since "flowAwaySince". Flow that follows the work schedule is never
// touched. Confined to the main executor.
//
//     auto autoOff = FlowAutoOff::make(environment);
//     autoOff->start();          // observes settings, flow-clock changes and wake; evaluates
//     autoOff->evaluate();       // the desk-return tracker, after each change of the absence
class FlowAutoOff : public std::enable_shared_from_this<FlowAutoOff> {
public:
    // Posted on the notification center whenever flow mode may have changed.
    static constexpr const char* flowClockDidChange = "FlowClockDidChange";

    struct Environment {
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
        std::shared_ptr<NotificationCenter> center; // where settings changes are announced
        std::shared_ptr<AwayEventSource> awayEvents; // wake
        std::function<void(ProcessRelay::Command)> postSoon; // the relay's postSoon
    };

    static std::shared_ptr<FlowAutoOff> make(Environment environment);

    FlowAutoOff(const FlowAutoOff&) = delete;
    FlowAutoOff& operator=(const FlowAutoOff&) = delete;

    // Registers the observers once, then evaluates.
    void start();
    // Re-checks now: removes the manual override when its deadline has passed, otherwise waits
    // for the deadline on the boot clock.
    void evaluate();

    bool hasPendingDeadline() const { return timer_.isPending(); }

private:
    explicit FlowAutoOff(Environment environment) : environment_(std::move(environment)) {}

    const Environment environment_;
    BootTimer timer_;
    std::vector<NotificationObserver> observers_;
    std::unique_ptr<AwaySubscription> wakeObservation_;
};

} // namespace quorvel

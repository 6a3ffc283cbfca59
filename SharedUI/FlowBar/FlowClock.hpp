#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CapturePolicy/FlowOverride.hpp"
#include "CapturePolicy/WorkSchedule.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"

namespace quorvel {

class AppCalendar;
class AwayEventSource;
class AwaySubscription;
class Clock;

// Notices the moments at which flow mode may change without any setting changing: a schedule
// boundary, the end of an "off" override, waking from sleep, and the clock or the time zone being
// set. It announces each with "FlowClockDidChange"; listeners recompute the flow state. Between
// two moments nothing runs but one boot-time timer. Confined to the main executor.
class FlowClock {
public:
    static constexpr const char* didChangeNotification = "FlowClockDidChange";

    // The settings the next moment depends on.
    struct Inputs {
        std::optional<WorkSchedule> schedule; // none while the schedule is switched off
        std::optional<FlowOverride> override;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

    struct Sources {
        std::shared_ptr<NotificationCenter> center; // settings, helper state, clock and time-zone notices
        std::shared_ptr<Clock> clock;
        AwayEventSource* wakeSource = nullptr; // system sleep and wake; none in tests that need none
        std::function<Inputs()> readInputs;
        std::function<AppCalendar()> calendar;
    };

    FlowClock(Executor mainExecutor, Sources sources);
    ~FlowClock();
    FlowClock(const FlowClock&) = delete;
    FlowClock& operator=(const FlowClock&) = delete;

    // Observes what can bring a moment and schedules the first wake-up. Later calls do nothing.
    void start();
    // Reads the inputs again and reschedules when they changed.
    void refreshInputs();
    // Announces a possible change and schedules the next moment.
    void fire();
    void reschedule();

    // The moment the pending wake-up is due, if one is pending.
    std::optional<Date> pendingMoment() const;

private:
    Executor mainExecutor_;
    Sources sources_;
    Inputs inputs_;
    BootTimer timer_;
    std::optional<Date> fires_;
    std::vector<NotificationObserver> observers_;
    std::unique_ptr<AwaySubscription> wake_;
};

} // namespace quorvel

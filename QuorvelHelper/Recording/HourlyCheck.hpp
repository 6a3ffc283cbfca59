#pragma once

#include <functional>
#include <memory>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/CoalescedWork.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel {

class CalendarDayChange;
class Clock;

// Runs its owner's work at start, then every 3600 s of boot time, when the calendar day changes
// and when the machine wakes, never twice at once (a request during a run costs one more run);
// forwards every settings change to the owner. Confined to the main executor.
//
//     check_ = HourlyCheck::make(environment, [this] { return summarize(); }, [this] { settingsChanged(); });
//     check_->start();
class HourlyCheck : public std::enable_shared_from_this<HourlyCheck> {
public:
    static constexpr double period = 3600;

    struct Environment {
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
        std::shared_ptr<NotificationCenter> center; // settings, clock and time-zone changes
        std::shared_ptr<AwayEventSource> awayEvents; // wake
    };

    static std::shared_ptr<HourlyCheck> make(
        Environment environment, CoalescedWork::Work work, std::function<void()> settingsChanged);

    HourlyCheck(const HourlyCheck&) = delete;
    ~HourlyCheck();
    HourlyCheck& operator=(const HourlyCheck&) = delete;

    // Registers the observers and checks at once; called once.
    void start();
    // Requests one run of the work now.
    void check();

private:
    HourlyCheck(Environment environment, CoalescedWork::Work work, std::function<void()> settingsChanged);
    void hourElapsed();

    const Environment environment_;
    const std::shared_ptr<CoalescedWork> work_;
    const std::function<void()> settingsChanged_;
    std::vector<NotificationObserver> observers_;
    std::unique_ptr<AwaySubscription> wakeObservation_;
    BootTimer hourTimer_;
    std::unique_ptr<CalendarDayChange> dayChange_;
};

} // namespace quorvel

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
#include "Platform/AwayEventSource.hpp"

namespace quorvel {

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
        std::shared_ptr<NotificationCenter> center; // where settings changes are announced
        std::shared_ptr<AwayEventSource> awayEvents; // wake
    };

    static std::shared_ptr<HourlyCheck> make(
        Environment environment, CoalescedWork::Work work, std::function<void()> settingsChanged);

    HourlyCheck(const HourlyCheck&) = delete;
    HourlyCheck& operator=(const HourlyCheck&) = delete;

    // Registers the observers and checks at once; called once.
    void start();
    // Requests one run of the work now.
    void check();

private:
    HourlyCheck(Environment environment, CoalescedWork::Work work, std::function<void()> settingsChanged);
    void hourElapsed();
    // The day timer follows the wall clock, so it is set again at every check: after a wake or a
    // change of the clock or the time zone it finds the right midnight within the hour.
    void armDayTimer();

    const Environment environment_;
    const std::shared_ptr<CoalescedWork> work_;
    const std::function<void()> settingsChanged_;
    std::vector<NotificationObserver> observers_;
    std::unique_ptr<AwaySubscription> wakeObservation_;
    BootTimer hourTimer_;
    BootTimer dayTimer_;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <memory>
#include <set>

#include "ContextCore/Day/AwayTime.hpp"
#include "Foundation/Executor.hpp"
#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel {

// The system events that mean the user stepped away or came back, as away reasons: system sleep
// and wake (sleep), display sleep and wake (displaySleep), screen lock and unlock (screenLock),
// screensaver start and stop (screenSaver). `inactive` has no system source here.
//
//     awayObservation_ = AwayNotifications::observe(
//         {AwayTime::Reason::sleep, AwayTime::Reason::screenLock},
//         [this](AwayTime::Reason reason, bool away) { tracker.note(reason, away); });
class AwayNotifications {
public:
    using Handler = std::function<void(AwayTime::Reason reason, bool away)>;

    AwayNotifications() = delete;

    // Reports the machine's events of those reasons on the main executor until the observation
    // goes. No reason with a source gives no observation (null).
    [[nodiscard]] static std::unique_ptr<AwaySubscription> observe(
        const std::set<AwayTime::Reason>& reasons, Handler handler);
    [[nodiscard]] static std::unique_ptr<AwaySubscription> observe(
        AwayEventSource& source, const std::set<AwayTime::Reason>& reasons, Executor executor, Handler handler);
};

} // namespace quorvel

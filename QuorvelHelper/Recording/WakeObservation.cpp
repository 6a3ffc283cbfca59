#include "QuorvelHelper/Recording/WakeObservation.hpp"

#include "AppSupport/Recording/AwayNotifications.hpp"

namespace quorvel {

std::unique_ptr<AwaySubscription> observeWake(
    const std::shared_ptr<AwayEventSource>& source, Executor executor, std::function<void()> onWake)
{
    if (!source)
        return nullptr;
    return AwayNotifications::observe(*source, { AwayTime::Reason::sleep }, std::move(executor),
        [onWake = std::move(onWake)](AwayTime::Reason, bool away) {
            if (!away)
                onWake();
        });
}

} // namespace quorvel

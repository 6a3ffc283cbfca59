#include "Quorvel/MainWindow/AwayTracker.hpp"

#include "AppSupport/Recording/AwayNotifications.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

AwayTracker::AwayTracker(Sources sources)
    : sources_(std::move(sources))
{
}

void AwayTracker::start(bool appIsActive)
{
    if (subscription_)
        return;
    if (!appIsActive)
        away_.begin(AwayTime::Reason::inactive, sources_.clock->now());
    if (!sources_.events)
        return;
    using Reason = AwayTime::Reason;
    subscription_ = AwayNotifications::observe(*sources_.events,
        { Reason::sleep, Reason::displaySleep, Reason::screenLock, Reason::screenSaver }, sources_.executor,
        [this](Reason reason, bool isAway) {
            handle({ isAway ? Event::Kind::begin : Event::Kind::end, reason });
        });
}

void AwayTracker::handle(Event event)
{
    const Date now = sources_.clock->now();
    bool returned = false;
    switch (event.kind) {
    case Event::Kind::begin:
        away_.begin(event.reason, now);
        return;
    case Event::Kind::end:
        returned = away_.end(event.reason, now, returnThreshold());
        break;
    case Event::Kind::activate:
        returned = away_.activate(now, returnThreshold());
        break;
    }
    if (returned)
        sources_.center->post(didReturnNotification);
}

std::optional<double> AwayTracker::returnThreshold() const
{
    const auto stored = sources_.standard->object(thresholdKey);
    const auto* minutes = stored ? stored->getIf<std::int64_t>() : nullptr;
    if (!minutes)
        return 3600;
    switch (*minutes) {
    case 0:
        return std::nullopt;
    case 15:
    case 30:
    case 120:
    case 240:
        return static_cast<double>(*minutes) * 60;
    default:
        return 3600;
    }
}

} // namespace quorvel

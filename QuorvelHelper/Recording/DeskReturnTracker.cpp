#include "QuorvelHelper/Recording/DeskReturnTracker.hpp"

#include "AppSupport/Recording/AwayNotifications.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Clock.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"

namespace quorvel {

using Reason = AwayTime::Reason;

std::shared_ptr<DeskReturnTracker> DeskReturnTracker::make(Environment environment, Hooks hooks)
{
    return std::shared_ptr<DeskReturnTracker>(new DeskReturnTracker(std::move(environment), std::move(hooks)));
}

void DeskReturnTracker::start()
{
    if (environment_.awayEvents)
        subscription_ = AwayNotifications::observe(*environment_.awayEvents,
            { Reason::sleep, Reason::displaySleep, Reason::screenLock, Reason::screenSaver }, environment_.executor,
            [weak = weak_from_this()](Reason reason, bool isStart) {
                if (const auto self = weak.lock())
                    self->handle(reason, isStart);
            });
    scheduleIdleCheck();
    // Sees the away start left by the last run first, so that a manual flow whose absence
    // outlasted the auto-off hours while the helper was not running goes off now.
    environment_.flowAutoOff->start();
    if (const auto reason = currentAwayReason()) {
        const Date now = environment_.clock->now();
        away_.begin(*reason, now);
        RecordingSettings::setFlowAwaySince(RecordingSettings::flowAwaySince().value_or(now));
    } else {
        RecordingSettings::setFlowAwaySince(std::nullopt);
    }
    environment_.flowAutoOff->evaluate();
}

void DeskReturnTracker::scheduleIdleCheck()
{
    idleTimer_ = environment_.clock->scheduleAfter(idleCheckInterval, environment_.executor, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->scheduleIdleCheck();
            self->checkIdleReturn();
        }
    });
}

std::optional<Reason> DeskReturnTracker::currentAwayReason()
{
    auto& desktop = *environment_.desktop;
    if (desktop.isScreenLocked())
        return Reason::screenLock;
    if (desktop.isDisplayAsleep())
        return Reason::displaySleep;
    if (desktop.isScreenSaverActive())
        return Reason::screenSaver;
    return std::nullopt;
}

void DeskReturnTracker::handle(Reason reason, bool isStart)
{
    const Date now = environment_.clock->now();
    if (!isStart) {
        returned(away_.end(reason, now));
        return;
    }
    const bool wasAway = away_.since.has_value();
    away_.begin(reason, now);
    if (wasAway)
        return;
    RecordingSettings::setFlowAwaySince(away_.since);
    environment_.flowAutoOff->evaluate();
    if (hooks_.flowMayHaveChanged)
        hooks_.flowMayHaveChanged();
}

void DeskReturnTracker::checkIdleReturn()
{
    auto& desktop = *environment_.desktop;
    const Date now = environment_.clock->now();
    if (!away_.since)
        return;
    if (away_.isBack(desktop.secondsSinceLastInput(), desktop.isScreenLocked(), now))
        returned(away_.endAll(now));
}

void DeskReturnTracker::returned(std::optional<double> duration)
{
    if (!duration)
        return;
    environment_.flowAutoOff->evaluate();
    RecordingSettings::setFlowAwaySince(std::nullopt);
    environment_.flowAutoOff->evaluate();
    if (hooks_.wake)
        hooks_.wake();
    if (ContextSettings::nudgeWindowOnDeskReturn() && *duration >= ContextSettings::nudgeWindowAwayTime()
        && hooks_.deskReturn)
        hooks_.deskReturn(environment_.clock->now());
}

void DeskReturnTracker::markAwayAtQuit()
{
    if (!RecordingSettings::flowAwaySince())
        RecordingSettings::setFlowAwaySince(environment_.clock->now());
}

} // namespace quorvel

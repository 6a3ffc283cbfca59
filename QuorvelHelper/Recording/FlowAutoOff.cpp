#include "QuorvelHelper/Recording/FlowAutoOff.hpp"

#include "AppSupport/AppChannel.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "QuorvelHelper/Recording/WakeObservation.hpp"

namespace quorvel {

std::shared_ptr<FlowAutoOff> FlowAutoOff::make(Environment environment)
{
    return std::shared_ptr<FlowAutoOff>(new FlowAutoOff(std::move(environment)));
}

void FlowAutoOff::start()
{
    if (observers_.empty()) {
        const auto reevaluate = [weak = weak_from_this()](const Notification&) {
            if (const auto self = weak.lock())
                self->evaluate();
        };
        observers_.push_back(
            environment_.center->addObserver(UserDefaults::didChangeNotification, environment_.executor, reevaluate));
        observers_.push_back(environment_.center->addObserver(flowClockDidChange, environment_.executor, reevaluate));
        wakeObservation_ = observeWake(environment_.awayEvents, environment_.executor, [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->evaluate();
        });
    }
    evaluate();
}

void FlowAutoOff::evaluate()
{
    timer_.cancel();
    const auto& clock = *environment_.clock;
    const Date now = clock.now();
    const auto deadline = AppChannel::flowState(now).autoOffDate(
        RecordingSettings::flowAwaySince(), RecordingSettings::flowAutoOffHours() * 3600, false);
    if (!deadline)
        return;
    if (*deadline > now) {
        timer_ = environment_.clock->scheduleAt(clock.bootTime() + deadline->secondsSince(now), environment_.executor,
            [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->evaluate();
            });
        return;
    }
    AppChannel::setFlowOverride(std::nullopt);
    environment_.center->post(flowClockDidChange);
    if (environment_.postSoon)
        environment_.postSoon(ProcessRelay::Command::helperStateChanged);
}

} // namespace quorvel

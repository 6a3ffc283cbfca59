#include "QuorvelHelper/Recording/HourlyCheck.hpp"

#include "AppSupport/AppChannel.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Recording/CalendarDayChange.hpp"
#include "QuorvelHelper/Recording/WakeObservation.hpp"

namespace quorvel {

std::shared_ptr<HourlyCheck> HourlyCheck::make(
    Environment environment, CoalescedWork::Work work, std::function<void()> settingsChanged)
{
    return std::shared_ptr<HourlyCheck>(new HourlyCheck(std::move(environment), std::move(work), std::move(settingsChanged)));
}

HourlyCheck::HourlyCheck(Environment environment, CoalescedWork::Work work, std::function<void()> settingsChanged)
    : environment_(std::move(environment))
    , work_(CoalescedWork::make(environment_.executor, std::move(work)))
    , settingsChanged_(std::move(settingsChanged))
{
}

HourlyCheck::~HourlyCheck() = default;

void HourlyCheck::start()
{
    observers_.clear();
    observers_.push_back(environment_.center->addObserver(UserDefaults::didChangeNotification, environment_.executor,
        [weak = weak_from_this()](const Notification&) {
            if (const auto self = weak.lock(); self && self->settingsChanged_)
                self->settingsChanged_();
        }));
    wakeObservation_ = observeWake(environment_.awayEvents, environment_.executor, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->check();
    });
    dayChange_ = std::make_unique<CalendarDayChange>(environment_.clock, [] { return AppChannel::calendar(); },
        environment_.center, environment_.executor, [this] { check(); });
    hourElapsed();
}

void HourlyCheck::check()
{
    work_->request();
}

void HourlyCheck::hourElapsed()
{
    check();
    hourTimer_ = environment_.clock->scheduleAfter(period, environment_.executor, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->hourElapsed();
    });
}

} // namespace quorvel

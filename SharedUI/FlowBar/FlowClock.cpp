#include "SharedUI/FlowBar/FlowClock.hpp"

#include <algorithm>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Session/AwayEventSource.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"

namespace quorvel {

FlowClock::FlowClock(Executor mainExecutor, Sources sources)
    : mainExecutor_(std::move(mainExecutor))
    , sources_(std::move(sources))
    , inputs_(sources_.readInputs())
{
}

FlowClock::~FlowClock() = default;

void FlowClock::start()
{
    if (!observers_.empty())
        return;
    const auto observe = [this](const char* name, void (FlowClock::*action)()) {
        observers_.push_back(sources_.center->addObserver(name, mainExecutor_, [this, action](const Notification&) { (this->*action)(); }));
    };
    observe(UserDefaults::didChangeNotification, &FlowClock::refreshInputs);
    observe(FlowModeState::helperStateDidChangeNotification, &FlowClock::refreshInputs);
    observe(SystemTimeChanges::timeZoneDidChangeNotification, &FlowClock::fire);
    observe(SystemTimeChanges::clockDidChangeNotification, &FlowClock::fire);
    if (sources_.wakeSource) {
        wake_ = sources_.wakeSource->subscribe({ AwayEvent::Kind::sleep }, mainExecutor_, [this](AwayEvent event) {
            if (!event.away)
                fire();
        });
    }
    reschedule();
}

void FlowClock::refreshInputs()
{
    Inputs inputs = sources_.readInputs();
    if (inputs == inputs_)
        return;
    inputs_ = std::move(inputs);
    if (fires_ && *fires_ <= sources_.clock->now()) {
        fire(); // the moment was due but its wake-up has not run yet
        return;
    }
    reschedule();
}

void FlowClock::fire()
{
    sources_.center->post(didChangeNotification);
    reschedule();
}

void FlowClock::reschedule()
{
    timer_.cancel();
    fires_.reset();
    const Date now = sources_.clock->now();
    std::optional<Date> next;
    if (inputs_.schedule)
        next = inputs_.schedule->nextChange(now, sources_.calendar());
    if (inputs_.override && !inputs_.override->isOn() && inputs_.override->date() > now) {
        if (!next || inputs_.override->date() < *next)
            next = inputs_.override->date();
    }
    if (!next)
        return;
    fires_ = next;
    // Boot time keeps counting while the machine sleeps; a moment passed asleep fires on wake.
    timer_ = sources_.clock->scheduleAfter(std::max(0.0, next->secondsSince(now)), mainExecutor_, [this] { fire(); });
}

std::optional<Date> FlowClock::pendingMoment() const
{
    return timer_.isPending() ? fires_ : std::nullopt;
}

} // namespace quorvel

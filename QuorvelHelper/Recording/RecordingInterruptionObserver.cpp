#include "QuorvelHelper/Recording/RecordingInterruptionObserver.hpp"

#include "AppSupport/Recording/AwayNotifications.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/Task.hpp"

namespace quorvel {

std::shared_ptr<RecordingInterruptionObserver> RecordingInterruptionObserver::make(
    Environment environment, Consumer consumer)
{
    return std::shared_ptr<RecordingInterruptionObserver>(
        new RecordingInterruptionObserver(std::move(environment), std::move(consumer)));
}

void RecordingInterruptionObserver::start()
{
    {
        std::lock_guard lock(mutex_);
        started_ = true;
    }
    drainIfStarted();
    if (!environment_.awayEvents)
        return;
    using Reason = AwayTime::Reason;
    subscription_ = AwayNotifications::observe(*environment_.awayEvents,
        { Reason::sleep, Reason::screenLock, Reason::screenSaver }, environment_.executor,
        [weak = weak_from_this()](Reason reason, bool away) {
            const auto self = weak.lock();
            if (!self)
                return;
            switch (reason) {
            case Reason::sleep:
                return self->yield(RecordingInterruption::sleep, away);
            case Reason::screenLock:
                return self->yield(RecordingInterruption::screenLock, away);
            case Reason::screenSaver:
                return self->yield(RecordingInterruption::screenSaver, away);
            case Reason::displaySleep:
            case Reason::inactive:
                return;
            }
        });
}

void RecordingInterruptionObserver::yield(RecordingInterruption interruption, bool active)
{
    {
        std::lock_guard lock(mutex_);
        events_.emplace_back(interruption, active);
    }
    drainIfStarted();
}

void RecordingInterruptionObserver::drainIfStarted()
{
    {
        std::lock_guard lock(mutex_);
        if (!started_ || draining_ || events_.empty())
            return;
        draining_ = true;
    }
    Task<void>::spawn(environment_.executor, [self = shared_from_this()](CancellationToken) { return self->drain(); });
}

boost::asio::awaitable<void> RecordingInterruptionObserver::drain()
{
    for (;;) {
        std::pair<RecordingInterruption, bool> event;
        {
            std::lock_guard lock(mutex_);
            if (events_.empty()) {
                draining_ = false;
                co_return;
            }
            event = events_.front();
            events_.pop_front();
        }
        try {
            co_await consumer_(event.first, event.second);
        } catch (const std::exception& error) {
            Log("capture").error(std::string("An interruption could not be applied: ") + error.what());
        }
    }
}

} // namespace quorvel

#include "ContextCore/Sync/RegistrationScheduler.hpp"

#include <exception>
#include <utility>

namespace quorvel {

std::shared_ptr<RegistrationScheduler> RegistrationScheduler::make(
    Executor executor, std::shared_ptr<Clock> clock, IsAway isAway, Run run)
{
    return std::shared_ptr<RegistrationScheduler>(
        new RegistrationScheduler(std::move(executor), std::move(clock), std::move(isAway), std::move(run)));
}

RegistrationScheduler::RegistrationScheduler(Executor executor, std::shared_ptr<Clock> clock, IsAway isAway, Run run)
    : executor_(std::move(executor))
    , clock_(std::move(clock))
    , isAway_(std::move(isAway))
    , run_(std::move(run))
{
}

void RegistrationScheduler::requestRun()
{
    if (isStopped_ || isWaitingToRetry_)
        return;
    if (isRunning_)
        isRequestedAgain_ = true;
    else
        startRun();
}

void RegistrationScheduler::accountChanged()
{
    if (isRefused_)
        return;
    isWaitingToRetry_ = false;
    isStopped_ = false;
    if (isRunning_)
        isAccountChangedWhileRunning_ = true;
    else
        startRun();
}

void RegistrationScheduler::sessionLoaded()
{
    isRefused_ = false;
    isSessionLoadedWhileRunning_ = isRunning_;
    isWaitingToRetry_ = false;
    isStopped_ = false;
    if (isRunning_)
        isAccountChangedWhileRunning_ = true;
    else
        startRun();
}

void RegistrationScheduler::startRun()
{
    if (scheduled_)
        scheduled_->cancel();
    isRunning_ = true;
    scheduled_ = Task<void>::spawn(executor_,
        [weak = weak_from_this()](CancellationToken) -> boost::asio::awaitable<void> {
            const auto self = weak.lock();
            if (!self)
                co_return;
            auto outcome = Outcome::failed;
            try {
                outcome = co_await self->run_();
            } catch (const std::exception&) {
                // A run that throws failed; it is retried like any other failure.
            }
            self->handle(outcome);
        });
}

void RegistrationScheduler::handle(Outcome outcome)
{
    isRunning_ = false;
    scheduled_.reset();
    const bool requestedAgain = std::exchange(isRequestedAgain_, false);
    const bool accountChanged = std::exchange(isAccountChangedWhileRunning_, false);
    const bool sessionLoaded = std::exchange(isSessionLoadedWhileRunning_, false);

    // A run that ended while the account changed is repeated at once with the new account; a
    // refusal stands only when no session was loaded during the refused run.
    if (accountChanged && (outcome != Outcome::refused || sessionLoaded)) {
        startRun();
        return;
    }
    switch (outcome) {
    case Outcome::finished:
        if (requestedAgain)
            startRun();
        else
            wait(idleInterval);
        break;
    case Outcome::failed:
        isWaitingToRetry_ = true;
        wait(retryDelay);
        break;
    case Outcome::stopped: isStopped_ = true; break;
    case Outcome::refused:
        isStopped_ = true;
        isRefused_ = true;
        break;
    }
}

void RegistrationScheduler::wait(double seconds)
{
    scheduled_ = Task<void>::spawn(executor_,
        [weak = weak_from_this(), clock = clock_, seconds](CancellationToken token) -> boost::asio::awaitable<void> {
            try {
                co_await clock->sleep(seconds, token);
            } catch (const Cancelled&) {
                co_return;
            }
            if (token.isCancelled())
                co_return;
            if (const auto self = weak.lock())
                self->waitEnded();
        });
}

void RegistrationScheduler::waitEnded()
{
    // The retry wait after a failure runs in any case; the idle wait only while the user is here.
    if (std::exchange(isWaitingToRetry_, false) || !isAway_())
        startRun();
    else
        scheduled_.reset();
}

} // namespace quorvel

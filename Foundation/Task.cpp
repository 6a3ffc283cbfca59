#include "Foundation/Task.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace quorvel::detail {

void TaskCore::finish(std::exception_ptr error)
{
    std::vector<OneShot<void>> waiters;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        error_ = std::move(error);
        waiters.swap(waiters_);
    }
    for (const auto& waiter : waiters)
        waiter.resume();
}

bool TaskCore::isDone() const
{
    std::lock_guard lock(mutex_);
    return done_;
}

boost::asio::awaitable<void> TaskCore::wait()
{
    if (!isDone()) {
        co_await awaitOneShot<void>([this](OneShot<void> shot) {
            std::unique_lock lock(mutex_);
            if (!done_) {
                waiters_.push_back(std::move(shot));
                return;
            }
            lock.unlock();
            shot.resume();
        });
    }
    std::exception_ptr error;
    {
        std::lock_guard lock(mutex_);
        error = error_;
    }
    if (error)
        std::rethrow_exception(error);
}

void spawnDetached(const Executor& executor, boost::asio::awaitable<void> coroutine)
{
    boost::asio::co_spawn(executor, std::move(coroutine), boost::asio::detached);
}

} // namespace quorvel::detail

#include "Foundation/OneShot.hpp"

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace quorvel::detail {

void OneShotCore::install(MoveOnlyFunction<void(std::exception_ptr)> resumeWaiter)
{
    std::lock_guard lock(mutex_);
    resumeWaiter_ = std::move(resumeWaiter);
}

// Until the wait is armed, the coroutine's frame is still being set up by awaitOneShotCore: an
// early outcome is kept and delivered by arm().
void OneShotCore::arm()
{
    std::unique_lock lock(mutex_);
    armed_ = true;
    if (!outcome_)
        return;
    auto resumeWaiter = std::move(resumeWaiter_);
    lock.unlock();
    resumeWaiter(*outcome_);
}

void OneShotCore::complete(std::exception_ptr error)
{
    std::unique_lock lock(mutex_);
    outcome_ = std::move(error);
    if (!armed_)
        return;
    auto resumeWaiter = std::move(resumeWaiter_);
    lock.unlock();
    resumeWaiter(*outcome_);
}

boost::asio::awaitable<void> awaitOneShotCore(std::shared_ptr<OneShotCore> core, MoveOnlyFunction<void()> start,
                                              CancellationToken token)
{
    token.throwIfCancelled();
    CancellationCallback onCancel;
    auto initiate = [&](auto handler) {
        // The waiter's executor keeps counting this wait as outstanding work, so an io_context
        // does not run out of work while a coroutine waits for another thread. That count travels
        // inside the posted resumption and ends on the waiter's executor: the resuming thread
        // must not touch the executor once the waiter can run, since the waiter may then end and
        // its io_context go away.
        auto work = boost::asio::prefer(boost::asio::get_associated_executor(handler),
                                        boost::asio::execution::outstanding_work.tracked);
        core->install([handler = std::move(handler), work = std::move(work)](std::exception_ptr error) mutable {
            const auto executor = boost::asio::prefer(work, boost::asio::execution::outstanding_work.untracked);
            boost::asio::post(executor, [handler = std::move(handler), work = std::move(work), error]() mutable {
                handler(error);
            });
        });
        onCancel = token.onCancel([core] {
            if (core->claim())
                core->complete(std::make_exception_ptr(Cancelled()));
        });
        if (!core->isClaimed())
            start();
        core->arm();
    };
    co_await boost::asio::async_initiate<decltype(boost::asio::use_awaitable), void(std::exception_ptr)>(
        initiate, boost::asio::use_awaitable);
}

} // namespace quorvel::detail

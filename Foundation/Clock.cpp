#include "Foundation/Clock.hpp"

#include <boost/asio/this_coro.hpp>

#include "Foundation/OneShot.hpp"

namespace quorvel {

BootTimer Clock::scheduleAfter(double seconds, Executor executor, MoveOnlyFunction<void()> action)
{
    return scheduleAt(bootTime() + seconds, std::move(executor), std::move(action));
}

boost::asio::awaitable<void> Clock::sleep(double seconds, CancellationToken token)
{
    co_await sleepUntil(bootTime() + seconds, std::move(token));
}

boost::asio::awaitable<void> Clock::sleepUntil(double bootDeadline, CancellationToken token)
{
    const Executor executor = co_await boost::asio::this_coro::executor;
    BootTimer timer;
    co_await awaitOneShot<void>(
        [&](OneShot<void> shot) { timer = scheduleAt(bootDeadline, executor, [shot] { shot.resume(); }); },
        std::move(token));
}

} // namespace quorvel

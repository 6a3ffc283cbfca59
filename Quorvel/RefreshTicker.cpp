#include "Quorvel/RefreshTicker.hpp"

#include "Foundation/Clock.hpp"

namespace quorvel {
namespace {

boost::asio::awaitable<void> repeat(
    std::shared_ptr<Clock> clock, double interval, std::function<bool()> tick, CancellationToken token)
{
    do
        co_await clock->sleep(interval, token); // throws Cancelled when stopped
    while (tick());
}

} // namespace

void RefreshTicker::start(
    std::shared_ptr<Clock> clock, const Executor& executor, double interval, std::function<bool()> tick)
{
    stop();
    task_ = Task<void>::spawn(
        executor, [clock = std::move(clock), interval, tick = std::move(tick)](CancellationToken token) mutable {
            return repeat(std::move(clock), interval, std::move(tick), std::move(token));
        });
}

void RefreshTicker::stop()
{
    if (task_)
        task_->cancel();
    task_.reset();
}

} // namespace quorvel

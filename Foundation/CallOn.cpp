#include "Foundation/CallOn.hpp"

#include <boost/asio/post.hpp>

#include "Foundation/OneShot.hpp"
#include "Foundation/Task.hpp"

namespace quorvel::detail {
namespace {

void settle(const OneShot<void>& shot, std::exception_ptr error)
{
    if (error)
        shot.fail(std::move(error));
    else
        shot.resume();
}

boost::asio::awaitable<void> runThenResume(boost::asio::awaitable<void> body, OneShot<void> shot)
{
    std::exception_ptr error;
    try {
        co_await std::move(body);
    } catch (...) {
        error = std::current_exception();
    }
    settle(shot, error);
}

} // namespace

boost::asio::awaitable<void> postAndAwait(Executor executor, MoveOnlyFunction<void()> work)
{
    co_await awaitOneShot<void>([&](OneShot<void> shot) {
        boost::asio::post(executor, [work = std::move(work), shot]() mutable {
            std::exception_ptr error;
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            settle(shot, error);
        });
    });
}

boost::asio::awaitable<void> spawnAndAwait(Executor executor, boost::asio::awaitable<void> body)
{
    co_await awaitOneShot<void>([&](OneShot<void> shot) {
        spawnDetached(executor, runThenResume(std::move(body), std::move(shot)));
    });
}

} // namespace quorvel::detail

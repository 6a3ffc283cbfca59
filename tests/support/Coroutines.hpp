#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "Foundation/Executor.hpp"

namespace quorvel::test {

// Runs `context` on this thread until `coroutine`, started on `executor` (one that `context`
// runs), has ended; returns its value or rethrows its exception. A coroutine still running after
// `timeout` throws, so a hang fails the test instead of stalling it.
template <class T>
T runUntilDone(boost::asio::io_context& context, const Executor& executor, boost::asio::awaitable<T> coroutine,
               std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    auto result = boost::asio::co_spawn(executor, std::move(coroutine), boost::asio::use_future);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("The coroutine did not end in time");
        if (context.stopped())
            context.restart();
        context.run_one_for(std::chrono::milliseconds(10));
    }
    return result.get();
}

template <class T>
T runUntilDone(boost::asio::io_context& context, boost::asio::awaitable<T> coroutine,
               std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    return runUntilDone(context, context.get_executor(), std::move(coroutine), timeout);
}

// Starts `coroutine` on `executor`, which other threads run, and blocks until it has ended.
template <class T>
T blockOn(const Executor& executor, boost::asio::awaitable<T> coroutine,
          std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    auto result = boost::asio::co_spawn(executor, std::move(coroutine), boost::asio::use_future);
    if (result.wait_for(timeout) != std::future_status::ready)
        throw std::runtime_error("The coroutine did not end in time");
    return result.get();
}

// Runs every handler that is ready in `context`, including those the handlers post, without waiting.
inline void runReady(boost::asio::io_context& context)
{
    if (context.stopped())
        context.restart();
    context.poll();
}

// Runs `context` on this thread until the condition holds; false when it did not within `timeout`.
// For results that handlers on `context` bring about.
inline bool runUntil(boost::asio::io_context& context, const std::function<bool()>& condition,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (context.stopped())
            context.restart();
        context.run_one_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace quorvel::test

#pragma once

#include <chrono>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "Foundation/Runtime.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel::test {

// Starts `coroutine` on the shared runtime and blocks until it has ended (a hang fails the test).
template <class T> T run(boost::asio::awaitable<T> coroutine)
{
    return blockOn(Runtime::shared().executor(), std::move(coroutine), std::chrono::seconds(30));
}

} // namespace quorvel::test

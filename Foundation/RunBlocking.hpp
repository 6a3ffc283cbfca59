#pragma once

#include <type_traits>

#include "Foundation/CallOn.hpp"
#include "Foundation/Runtime.hpp"

namespace quorvel {

// Runs a blocking function (file or database work, a synchronous library call) on the worker
// pool and continues the calling coroutine on its own executor with fn's result, or its exception.
//
//     DaySnapshot day = co_await runBlocking([store, date] { return store->loadDay(date); });
//
// The wait cannot be cancelled: the function runs to its end even when the caller's task is
// cancelled, because it may use the caller's locals. Check the token before and after instead.
template <class F>
    requires std::is_invocable_v<F&> && (!detail::AwaitableValue<std::invoke_result_t<F&>>::isAwaitable)
auto runBlocking(Executor worker, F fn)
{
    return callOn(std::move(worker), std::move(fn));
}

// The same on the shared runtime's worker pool.
template <class F>
    requires std::is_invocable_v<F&> && (!detail::AwaitableValue<std::invoke_result_t<F&>>::isAwaitable)
auto runBlocking(F fn)
{
    return runBlocking(Runtime::shared().workerExecutor(), std::move(fn));
}

} // namespace quorvel

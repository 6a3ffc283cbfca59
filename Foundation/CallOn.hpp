#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"
#include "Foundation/MoveOnlyFunction.hpp"

namespace quorvel {

namespace detail {

template <class T>
struct AwaitableValue {
    static constexpr bool isAwaitable = false;
};

template <class T, class E>
struct AwaitableValue<boost::asio::awaitable<T, E>> {
    static constexpr bool isAwaitable = true;
    using type = T;
};

template <class F, class... Args>
using CallResult = std::invoke_result_t<F&, Args...>;

// What callOn(executor, fn, args...) returns to its caller: the value of the coroutine fn starts,
// or fn's own result, as a value (a reference is copied on the executor it was read on).
template <class F, class... Args>
using CallValue = std::remove_cvref_t<typename std::conditional_t<AwaitableValue<CallResult<F, Args...>>::isAwaitable,
                                                                  AwaitableValue<CallResult<F, Args...>>,
                                                                  std::type_identity<CallResult<F, Args...>>>::type>;

// Runs `work` on `executor`; the caller continues on its own executor, with work's exception.
boost::asio::awaitable<void> postAndAwait(Executor executor, MoveOnlyFunction<void()> work);
// Runs the coroutine `body` on `executor`; the caller continues on its own executor.
boost::asio::awaitable<void> spawnAndAwait(Executor executor, boost::asio::awaitable<void> body);

template <class Value>
using ResultSlot = std::optional<std::conditional_t<std::is_void_v<Value>, std::monostate, Value>>;

template <class Value, class F, class... Args>
boost::asio::awaitable<void> callInto(ResultSlot<Value>& result, F& fn, Args&... args)
{
    if constexpr (std::is_void_v<Value>)
        co_await std::invoke(fn, std::move(args)...);
    else
        result.emplace(co_await std::invoke(fn, std::move(args)...));
}

} // namespace detail

// Calls fn(args...) on `executor` and continues the calling coroutine on its own executor with
// the result, or with the exception fn threw. When fn returns an awaitable, that coroutine runs
// on `executor` to its end (so on a serial executor, other work of that executor can run while it
// awaits) and its value is the result.
//
//     std::string title = co_await callOn(MainExecutor::get(), [&] { return window.title(); });
//
// fn and args are moved into the call and live until it ends; fn receives the args as rvalues.
// References in them must stay valid until then (they do for the caller's locals, which wait).
//
// GCC 12 destroys the captures of a lambda written as a temporary inside a co_await expression
// twice, and the members of a braced aggregate temporary (`Request{name}`) too. Name such a lambda
// or aggregate before the co_await unless it captures or holds only references, `this` and
// plain values:
//
//     auto read = [self = shared_from_this()] { return self->state_; };   // not inline
//     auto state = co_await callOn(executor, std::move(read));
template <class F, class... Args>
boost::asio::awaitable<detail::CallValue<F, Args...>> callOn(Executor executor, F fn, Args... args)
{
    using Value = detail::CallValue<F, Args...>;
    constexpr bool startsCoroutine = detail::AwaitableValue<detail::CallResult<F, Args...>>::isAwaitable;
    detail::ResultSlot<Value> result;
    if constexpr (startsCoroutine) {
        co_await detail::spawnAndAwait(std::move(executor), detail::callInto<Value>(result, fn, args...));
    } else {
        co_await detail::postAndAwait(std::move(executor), [&] {
            if constexpr (std::is_void_v<Value>)
                std::invoke(fn, std::move(args)...);
            else
                result.emplace(std::invoke(fn, std::move(args)...));
        });
    }
    if constexpr (!std::is_void_v<Value>)
        co_return std::move(*result);
}

} // namespace quorvel

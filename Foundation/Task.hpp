#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "Foundation/CancellationToken.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/OneShot.hpp"

namespace quorvel {

namespace detail {

// The type-independent half of a task: its cancellation, its end, and who waits for it.
class TaskCore {
public:
    CancellationSource cancellation;

    void finish(std::exception_ptr error);
    bool isDone() const;
    // Waits for finish(); rethrows the task's exception.
    boost::asio::awaitable<void> wait();

private:
    mutable std::mutex mutex_;
    bool done_ = false;
    std::exception_ptr error_;
    std::vector<OneShot<void>> waiters_;
};

template <class T>
struct TaskState : TaskCore {
    std::optional<T> value;
};

template <>
struct TaskState<void> : TaskCore {
};

// Starts `coroutine` on `executor` and lets it run to its end on its own.
void spawnDetached(const Executor& executor, boost::asio::awaitable<void> coroutine);

} // namespace detail

// A coroutine started on an executor, with a handle to cancel it and await its result.
//
//     Task<Summary> task = Task<Summary>::spawn(actor_.executor(), [this](CancellationToken token) {
//         return summarize(token);   // returns awaitable<Summary>
//     });
//     task.cancel();                              // asks it to stop: its sleeps throw Cancelled
//     Summary summary = co_await task.result();   // the value, or the exception it ended with
//
// `body(CancellationToken)` must return awaitable<T>; it is kept alive until the coroutine ends,
// so a lambda's captures stay valid. Cancellation is cooperative: the body sees it through its
// token. Handles are cheap to copy; dropping every handle neither cancels nor stops the task.
template <class T = void>
class Task {
public:
    template <class Body>
    static Task spawn(const Executor& executor, Body body)
    {
        static_assert(std::is_same_v<std::invoke_result_t<Body&, CancellationToken>, boost::asio::awaitable<T>>,
                      "A task's body takes a CancellationToken and returns awaitable<T>");
        auto state = std::make_shared<detail::TaskState<T>>();
        detail::spawnDetached(executor, run(state, std::move(body)));
        return Task(std::move(state));
    }

    // Cancels the task's token; idempotent, callable from any thread.
    void cancel() const noexcept { state_->cancellation.cancel(); }
    bool isCancelled() const noexcept { return state_->cancellation.isCancelled(); }
    bool isDone() const { return state_->isDone(); }

    // Waits for the task to end; returns a copy of its value or rethrows its exception (Cancelled
    // for a task that ended because it was cancelled). May be awaited any number of times.
    boost::asio::awaitable<T> result() const { return resultOf(state_); }

private:
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    template <class Body>
    static boost::asio::awaitable<void> run(std::shared_ptr<detail::TaskState<T>> state, Body body)
    {
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<T>)
                co_await body(state->cancellation.token());
            else
                state->value.emplace(co_await body(state->cancellation.token()));
        } catch (...) {
            error = std::current_exception();
        }
        state->finish(error);
    }

    static boost::asio::awaitable<T> resultOf(std::shared_ptr<detail::TaskState<T>> state)
    {
        co_await state->wait();
        if constexpr (!std::is_void_v<T>)
            co_return *state->value;
    }

    std::shared_ptr<detail::TaskState<T>> state_;
};

} // namespace quorvel

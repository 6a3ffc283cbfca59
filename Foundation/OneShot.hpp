#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "Foundation/CancellationToken.hpp"
#include "Foundation/MoveOnlyFunction.hpp"

namespace quorvel {

// A one-shot continuation: the bridge from a callback (a D-Bus reply, a child process ending, a
// Qt signal) to a coroutine. awaitOneShot suspends the calling coroutine and hands a OneShot to
// `start`; whoever holds it resumes the coroutine once, from any thread, with a value or an
// exception. The coroutine always continues on its own executor, never on the resuming thread.
//
//     int code = co_await awaitOneShot<int>([&](OneShot<int> shot) {
//         process.onExit([shot](int status) { shot.resume(status); });
//     }, token);
//
// - Only the first resume()/fail() counts; later calls do nothing and return false. This makes
//   racing completions (a reply against a time-out, a callback against cancellation) harmless.
// - When `token` is cancelled first, the coroutine ends with Cancelled and later resumes are
//   ignored. The operation behind the OneShot is not stopped by that: stop it yourself if needed.
// - A OneShot is a shared handle. When the last copy goes away unresumed (a callback that is
//   dropped without being called), the coroutine ends with OneShotDropped instead of hanging.
// - `start` runs while the coroutine is suspended, and the coroutine continues only after `start`
//   has returned, so `start` may fill in the coroutine's locals. What it hands to the operation
//   must not refer to them: after a cancellation the coroutine moves on while the operation may
//   still run. Do not keep the OneShot in the awaiting coroutine's own frame either: it would
//   keep that frame alive.
class OneShotDropped : public std::logic_error {
public:
    OneShotDropped() : std::logic_error("A one-shot continuation was dropped without being resumed") {}
};

namespace detail {

// The type-independent half of a one-shot wait: who resumes first, and handing the outcome to the
// suspended coroutine once the wait has been set up.
class OneShotCore {
public:
    // True for exactly one caller; only that caller may call complete().
    bool claim() noexcept { return !claimed_.exchange(true); }
    bool isClaimed() const noexcept { return claimed_.load(); }
    // Resumes the waiter with `error` (null for a value) on the waiter's executor.
    void complete(std::exception_ptr error);

    // Used by awaitOneShotCore while the coroutine is suspended.
    void install(MoveOnlyFunction<void(std::exception_ptr)> resumeWaiter);
    void arm();

private:
    std::atomic<bool> claimed_{false};
    std::mutex mutex_;
    bool armed_ = false;
    std::optional<std::exception_ptr> outcome_;
    MoveOnlyFunction<void(std::exception_ptr)> resumeWaiter_;
};

template <class T>
struct OneShotState : OneShotCore {
    std::optional<T> value;
};

template <>
struct OneShotState<void> : OneShotCore {
};

// Suspends, installs the resumption and cancellation, calls `start` (which must not throw) and
// lets the outcome through once `start` has returned.
boost::asio::awaitable<void> awaitOneShotCore(std::shared_ptr<OneShotCore> core, MoveOnlyFunction<void()> start,
                                              CancellationToken token);

struct OneShotAccess;

} // namespace detail

template <class T = void>
class OneShot {
public:
    // Resumes the waiting coroutine with `value`; false when it was already resumed or cancelled.
    template <class U = T>
        requires(!std::is_void_v<U>)
    bool resume(std::type_identity_t<U> value) const
    {
        auto& state = *link_->state;
        if (!state.claim())
            return false;
        state.value.emplace(std::move(value));
        state.complete(nullptr);
        return true;
    }

    bool resume() const
        requires std::is_void_v<T>
    {
        auto& state = *link_->state;
        if (!state.claim())
            return false;
        state.complete(nullptr);
        return true;
    }

    // Resumes the waiting coroutine by throwing `error` (not null) in it.
    bool fail(std::exception_ptr error) const
    {
        if (!error)
            throw std::invalid_argument("OneShot::fail needs an exception");
        auto& state = *link_->state;
        if (!state.claim())
            return false;
        state.complete(std::move(error));
        return true;
    }

    bool isResumed() const noexcept { return link_->state->isClaimed(); }

private:
    friend struct detail::OneShotAccess;

    // The last copy of a OneShot going away unresumed ends the wait with OneShotDropped.
    struct Link {
        std::shared_ptr<detail::OneShotState<T>> state;
        explicit Link(std::shared_ptr<detail::OneShotState<T>> state) : state(std::move(state)) {}
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
        ~Link()
        {
            if (state->claim())
                state->complete(std::make_exception_ptr(OneShotDropped()));
        }
    };

    explicit OneShot(std::shared_ptr<detail::OneShotState<T>> state) : link_(std::make_shared<Link>(std::move(state))) {}

    std::shared_ptr<Link> link_;
};

namespace detail {
struct OneShotAccess {
    template <class T>
    static OneShot<T> make(std::shared_ptr<OneShotState<T>> state)
    {
        return OneShot<T>(std::move(state));
    }
};
} // namespace detail

// Suspends until the OneShot handed to `start(OneShot<T>)` is resumed, failed, dropped, or `token`
// is cancelled. Throws Cancelled at once, without calling `start`, when `token` already is. An
// exception thrown by `start` ends the wait with that exception.
template <class T = void, class Start>
boost::asio::awaitable<T> awaitOneShot(Start start, CancellationToken token = {})
{
    auto state = std::make_shared<detail::OneShotState<T>>();
    // Named, not a temporary in the co_await: GCC 12 destroys the captures of a lambda temporary
    // in a co_await expression twice.
    auto startWithShot = [&start, state] {
        // This copy outlives a throwing `start`, so its exception, not OneShotDropped, ends the wait.
        const auto shot = detail::OneShotAccess::make<T>(state);
        try {
            start(shot);
        } catch (...) {
            shot.fail(std::current_exception());
        }
    };
    co_await detail::awaitOneShotCore(state, std::move(startWithShot), std::move(token));
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*state->value);
}

} // namespace quorvel

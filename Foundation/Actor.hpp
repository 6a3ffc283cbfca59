#pragma once

#include <type_traits>
#include <utility>

#include "Foundation/CallOn.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Task.hpp"

namespace quorvel {

// The isolation of one actor: a serial executor that all of its state is touched on. Each public
// coroutine method hops onto it with call(); while one call awaits (a sleep, a model reply,
// another actor), other calls of the same actor run, so state may change across every co_await.
// Never hold a mutex across a co_await.
//
//     class Nudger : public std::enable_shared_from_this<Nudger> {
//     public:
//         Nudger(Executor base, std::shared_ptr<Clock> clock) : actor_(base), clock_(std::move(clock)) {}
//
//         boost::asio::awaitable<bool> nudgeAfter(double seconds, CancellationToken token)
//         {
//             return actor_.call(&Nudger::nudgeAfterIsolated, shared_from_this(), seconds, std::move(token));
//         }
//
//     private:
//         boost::asio::awaitable<bool> nudgeAfterIsolated(double seconds, CancellationToken token)
//         {
//             co_await clock_->sleep(seconds, token);   // other calls run meanwhile; Cancelled ends it
//             ++nudges_;                                // back on the actor's executor
//             co_return true;
//         }
//
//         Actor actor_;
//         std::shared_ptr<Clock> clock_;
//         int nudges_ = 0;
//     };
//
// Passing shared_from_this() (rather than this) keeps the actor alive for the length of a call.
// Callers simply write `bool nudged = co_await nudger->nudgeAfter(30, token);`. Mind the GCC 12
// rule in CallOn.hpp: no lambda temporaries with value captures inside a co_await expression.
class Actor {
public:
    // A new serial executor over `base` (normally Runtime::shared().executor()).
    explicit Actor(const Executor& base) : executor_(makeSerialExecutor(base)) {}

    const Executor& executor() const noexcept { return executor_; }

    // callOn(executor(), fn, args...): runs fn (a coroutine or a plain function) on the actor and
    // continues the caller on its own executor with the result.
    template <class F, class... Args>
    auto call(F fn, Args... args) const
    {
        return callOn(executor_, std::move(fn), std::move(args)...);
    }

    // Starts body(token) on the actor without waiting for it (see Task).
    template <class Body>
    auto spawn(Body body) const
    {
        using Value = typename detail::AwaitableValue<std::invoke_result_t<Body&, CancellationToken>>::type;
        return Task<Value>::spawn(executor_, std::move(body));
    }

private:
    Executor executor_;
};

} // namespace quorvel

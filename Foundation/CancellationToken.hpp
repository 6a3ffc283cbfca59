#pragma once

#include <memory>
#include <stdexcept>
#include <stop_token>

#include "Foundation/MoveOnlyFunction.hpp"

namespace quorvel {

// Cooperative cancellation. Whoever may cancel work holds a CancellationSource; the work gets its
// token and either checks it between steps or hands it to what it awaits (Clock::sleep,
// awaitOneShot), which then ends early by throwing Cancelled.
//
//     awaitable<void> Poller::run(CancellationToken token)
//     {
//         for (;;) {
//             co_await clock_->sleep(60, token);   // throws Cancelled when the token fires
//             token.throwIfCancelled();            // between steps that do not wait
//             poll();
//         }
//     }
//
// Cancelled is an ordinary exception: let it travel up, and catch it only where ending early is
// the expected outcome (Task::result() rethrows it to whoever awaits the task).
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("The operation was cancelled") {}
};

// Keeps an action registered with CancellationToken::onCancel. Destroying it unregisters the
// action; if the action is running on another thread at that moment, the destructor waits for it
// to return, so state it uses may be released right after.
class CancellationCallback {
public:
    CancellationCallback() = default;
    CancellationCallback(CancellationCallback&&) noexcept = default;
    CancellationCallback& operator=(CancellationCallback&&) noexcept = default;

private:
    friend class CancellationToken;
    using Registration = std::stop_callback<MoveOnlyFunction<void()>>;
    explicit CancellationCallback(std::unique_ptr<Registration> registration) : registration_(std::move(registration)) {}

    std::unique_ptr<Registration> registration_;
};

// The observing side. A default-constructed token is never cancelled. Tokens are cheap to copy
// and safe to use from any thread.
class CancellationToken {
public:
    CancellationToken() = default;

    bool isCancelled() const noexcept { return token_.stop_requested(); }
    // False for a token that nothing can cancel (the default one).
    bool canBeCancelled() const noexcept { return token_.stop_possible(); }
    // Throws Cancelled once the token is cancelled.
    void throwIfCancelled() const;

    // Runs `action` once when the token is cancelled: at once, on this thread, when it already
    // is, otherwise on the thread that cancels. Keep the actions short and never block in them.
    [[nodiscard]] CancellationCallback onCancel(MoveOnlyFunction<void()> action) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::stop_token token) : token_(std::move(token)) {}

    std::stop_token token_;
};

// The cancelling side. Copies share one state: cancelling any copy cancels every token handed out.
class CancellationSource {
public:
    CancellationSource() = default;

    // Idempotent; runs the registered actions on this thread before returning.
    void cancel() noexcept { source_.request_stop(); }
    bool isCancelled() const noexcept { return source_.stop_requested(); }
    CancellationToken token() const noexcept { return CancellationToken(source_.get_token()); }

private:
    std::stop_source source_;
};

} // namespace quorvel

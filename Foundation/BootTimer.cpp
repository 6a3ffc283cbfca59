#include "Foundation/BootTimer.hpp"

#include <boost/asio/post.hpp>

namespace quorvel {

BootTimer& BootTimer::operator=(BootTimer&& other) noexcept
{
    if (this != &other) {
        cancel();
        control_ = std::move(other.control_);
    }
    return *this;
}

void BootTimer::cancel() noexcept
{
    if (control_)
        control_->cancel();
    control_.reset();
}

bool BootTimer::isPending() const noexcept { return control_ && control_->isPending(); }

bool BootTimerControl::settle(State outcome) noexcept
{
    auto expected = State::pending;
    return state_.compare_exchange_strong(expected, outcome);
}

void BootTimerControl::fire(const Executor& executor, MoveOnlyFunction<void()> action)
{
    boost::asio::post(executor, [self = shared_from_this(), action = std::move(action)]() mutable {
        if (self->settle(State::fired))
            action();
    });
}

bool BootTimerControl::cancel() noexcept
{
    if (!settle(State::cancelled))
        return false;
    if (release_)
        release_();
    return true;
}

} // namespace quorvel

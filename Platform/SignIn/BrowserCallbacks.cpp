#include "Platform/SignIn/BrowserCallbacks.hpp"

#include <algorithm>


namespace quorvel {
namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string asciiLowercased(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

} // namespace

BrowserCallbacks::Expectation::Expectation(std::weak_ptr<BrowserCallbacks> callbacks, std::uint64_t id)
    : callbacks_(std::move(callbacks))
    , id_(id)
{
}

BrowserCallbacks::Expectation::Expectation(Expectation&& other) noexcept
    : callbacks_(std::move(other.callbacks_))
    , id_(std::exchange(other.id_, 0))
{
}

BrowserCallbacks::Expectation& BrowserCallbacks::Expectation::operator=(Expectation&& other) noexcept
{
    if (this != &other) {
        if (const auto callbacks = callbacks_.lock())
            callbacks->remove(id_);
        callbacks_ = std::move(other.callbacks_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

BrowserCallbacks::Expectation::~Expectation()
{
    if (const auto callbacks = callbacks_.lock())
        callbacks->remove(id_);
}

std::shared_ptr<BrowserCallbacks> BrowserCallbacks::shared()
{
    static const auto callbacks = std::make_shared<BrowserCallbacks>();
    return callbacks;
}

BrowserCallbacks::Expectation BrowserCallbacks::expect(
    std::string scheme, MoveOnlyFunction<void(std::string url)> received)
{
    const std::lock_guard lock(mutex_);
    const std::uint64_t id = nextID_++;
    waiting_.emplace(id, Waiting { asciiLowercased(scheme), std::move(received) });
    return Expectation(weak_from_this(), id);
}

bool BrowserCallbacks::deliver(std::string url)
{
    const std::string ofURL = scheme(url);
    if (ofURL.empty())
        return false;
    MoveOnlyFunction<void(std::string)> received;
    {
        const std::lock_guard lock(mutex_);
        for (auto waiting = waiting_.rbegin(); waiting != waiting_.rend(); ++waiting) {
            if (waiting->second.scheme == ofURL) {
                received = std::move(waiting->second.received);
                waiting_.erase(std::next(waiting).base());
                break;
            }
        }
    }
    if (!received)
        return false;
    received(std::move(url));
    return true;
}

std::string BrowserCallbacks::scheme(std::string_view url)
{
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(url.front()))
        return {};
    const std::string_view scheme = url.substr(0, colon);
    for (const char c : scheme) {
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    }
    return asciiLowercased(scheme);
}

void BrowserCallbacks::remove(std::uint64_t id)
{
    MoveOnlyFunction<void(std::string)> released;
    const std::lock_guard lock(mutex_);
    if (const auto found = waiting_.find(id); found != waiting_.end()) {
        released = std::move(found->second.received);
        waiting_.erase(found);
    }
}

} // namespace quorvel

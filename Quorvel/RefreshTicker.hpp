#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Executor.hpp"
#include "Foundation/Task.hpp"

namespace quorvel {

class Clock;

// A refresh that repeats while its owner wants it: `tick` runs on the executor each time
// `interval` seconds of boot time have passed since the previous wake-up, and the refresh ends
// when `tick` answers false, when it is stopped, or when the ticker goes.
class RefreshTicker {
public:
    RefreshTicker() = default;
    RefreshTicker(const RefreshTicker&) = delete;
    RefreshTicker& operator=(const RefreshTicker&) = delete;
    ~RefreshTicker() { stop(); }

    // Stops a running refresh and starts a new one; the first tick comes one interval from now.
    void start(std::shared_ptr<Clock> clock, const Executor& executor, double interval, std::function<bool()> tick);
    void stop();

private:
    std::optional<Task<void>> task_;
};

} // namespace quorvel

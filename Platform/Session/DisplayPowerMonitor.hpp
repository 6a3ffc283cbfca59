#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel {

// Display sleep from the X server's DPMS state, polled over xcb on a thread of its own: the
// display counts as asleep while DPMS is enabled and its power level is not "on". Each change is
// reported once; the state at start is no event. Without an X display or its DPMS extension the
// events never fire; that is logged once.
class DisplayPowerMonitor {
public:
    using Emit = std::function<void(AwayEvent)>;
    static constexpr double defaultInterval = 2;

    // `display` as for xcb_connect (none: $DISPLAY). `emit` runs on the monitor's thread.
    DisplayPowerMonitor(std::optional<std::string> display, double interval, Emit emit);
    ~DisplayPowerMonitor();

    // Whether the monitor reached the display and polls it; false once it has given up.
    // Blocks until the first poll has been made.
    bool isPolling();

private:
    void run(std::optional<std::string> display);

    const double interval_;
    const Emit emit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false; // guarded by mutex_
    std::optional<bool> polling_; // guarded by mutex_; set after the first poll
    std::thread thread_;
};

} // namespace quorvel

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Foundation/Executor.hpp"

namespace quorvel {

// Watches the thread of an executor (the main thread) from a thread of its own: it keeps asking
// the executor to answer, and when an answer takes longer than the timeout it takes the watched
// thread's instruction addresses (innermost first) by a signal to that thread and reports them,
// once per hang: the next report waits until the thread has answered again.
//
//     HangWatchdog watchdog(MainExecutor::get(), std::chrono::seconds(2),
//         [](std::vector<std::uintptr_t> frames) { ... });
class HangWatchdog {
public:
    using Report = std::function<void(std::vector<std::uintptr_t> frames)>;

    // `report` is called on the watchdog's thread.
    HangWatchdog(Executor watched, std::chrono::milliseconds timeout, Report report);
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;
    // Stops watching; returns once the watchdog's thread has ended.
    ~HangWatchdog();

private:
    struct State;

    // Sends the executor the next question; called with the state's mutex held.
    void ask();
    void run();

    const Executor watched_;
    const std::chrono::milliseconds timeout_;
    const Report report_;
    const std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace quorvel

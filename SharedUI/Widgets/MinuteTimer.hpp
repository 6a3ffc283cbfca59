#pragma once

#include <chrono>
#include <functional>

#include <QTimer>

namespace quorvel {

// Calls `tick` just after the start of each minute of the wall clock while it runs, as a clock
// face turns: the first call comes at the next minute's start, however far into the minute it
// was started.
class MinuteTimer {
public:
    explicit MinuteTimer(std::function<void()> tick);
    MinuteTimer(const MinuteTimer&) = delete;
    MinuteTimer& operator=(const MinuteTimer&) = delete;

    void start();
    void stop() { timer_.stop(); }
    bool isActive() const { return timer_.isActive(); }
    // How long until the next tick; negative while stopped.
    std::chrono::milliseconds remaining() const { return timer_.remainingTimeAsDuration(); }

private:
    std::function<void()> tick_;
    QTimer timer_;
};

} // namespace quorvel

#include "SharedUI/Widgets/MinuteTimer.hpp"

#include <chrono>

namespace quorvel {

MinuteTimer::MinuteTimer(std::function<void()> tick)
    : tick_(std::move(tick))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        start(); // first: the tick may stop it
        tick_();
    });
}

void MinuteTimer::start()
{
    using namespace std::chrono;
    const auto intoMinute = duration_cast<milliseconds>(system_clock::now().time_since_epoch()) % minutes(1);
    // A little past the start, so that the minute read then is the new one.
    timer_.start(milliseconds(minutes(1)) - intoMinute + milliseconds(5));
}

} // namespace quorvel

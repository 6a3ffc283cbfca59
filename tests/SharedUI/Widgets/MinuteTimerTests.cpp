#include "SharedUI/Widgets/MinuteTimer.hpp"

#include <chrono>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace std::chrono;

// Started at any moment of a minute, the timer is due just after the next minute's start, not a
// whole minute after it was started.
TEST(MinuteTimerTest, ItIsDueJustAfterTheNextMinutesStart)
{
    int ticks = 0;
    MinuteTimer timer([&ticks] { ++ticks; });
    EXPECT_FALSE(timer.isActive());
    const auto before = system_clock::now();
    timer.start();
    const auto remaining = timer.remaining();
    const auto asked = system_clock::now();
    ASSERT_TRUE(timer.isActive());
    // Due at most what the readings of the clock around the start left open after a minute's
    // start, and within a minute of the start.
    const auto due = asked + remaining;
    EXPECT_LT(due - floor<minutes>(due), milliseconds(250) + (asked - before));
    EXPECT_GT(due, before);
    EXPECT_LE(due - before, minutes(1) + milliseconds(250));
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(ticks, 0);
}

} // namespace
} // namespace quorvel

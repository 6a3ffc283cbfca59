#include "Quorvel/Timetable/DayRollover.hpp"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "Foundation/VirtualClock.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

TEST(DayRollover, TellsAtMidnightAndWhenTheClockIsSet)
{
    const test::WallClock wall("America/New_York");
    const AppCalendar calendar = wall.calendar();
    auto clock = std::make_shared<VirtualClock>(wall(2026, 3, 7, 23, 59, 30));
    auto center = NotificationCenter::make();
    boost::asio::io_context context;
    int rollovers = 0;
    DayRollover rollover(clock, [calendar] { return calendar; }, center, context.get_executor(), [&] { ++rollovers; });
    const auto settle = [&] {
        context.poll();
        context.restart();
    };

    clock->advance(20);
    settle();
    EXPECT_EQ(rollovers, 0);
    clock->advance(11);
    settle();
    EXPECT_EQ(rollovers, 1);

    // The next one is a day later: 23 hours on the day the clocks go forward.
    clock->advance(23 * 3600 - 60);
    settle();
    EXPECT_EQ(rollovers, 1);
    clock->simulateSuspend(120);
    settle();
    EXPECT_EQ(rollovers, 2);

    center->post(SystemTimeChanges::timeZoneDidChangeNotification);
    settle();
    EXPECT_EQ(rollovers, 3);
}

} // namespace
} // namespace quorvel

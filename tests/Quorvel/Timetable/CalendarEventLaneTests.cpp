#include "Quorvel/Timetable/CalendarEventLane.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

class CalendarEventLaneTest : public testing::Test {
protected:
    Date at(int hour, int minute = 0, int dayOffset = 0) const { return wall(2026, 3, 11 + dayOffset, hour, minute); }
    CalendarEvent event(Date start, Date end) const
    {
        return { "e" + std::to_string(start.secondsSince(Date()) + end.secondsSince(Date())), "Title", start, end };
    }
    std::vector<CalendarEventLane::Block> blocks(const std::vector<CalendarEvent>& events) const
    {
        return CalendarEventLane::blocks(events, dayStart, dayEnd);
    }

    const test::WallClock wall { "America/New_York" };
    const Date dayStart = wall(2026, 3, 11);
    const Date dayEnd = wall(2026, 3, 12);
};

TEST_F(CalendarEventLaneTest, PlacesBlocksOnTheAxis)
{
    const struct {
        Date start;
        Date end;
        Rect frame;
    } cases[] = {
        { at(9), at(10), { 1080, 2, 119, 22 } },
        { at(9), at(9, 10), { 1080, 2, 59, 22 } }, // at least 30 minutes
        { at(23, 50), at(0, 20, 1), { 2860, 2, 19, 22 } }, // cut at the day's end
        { at(22, 0, -1), at(1), { 0, 2, 119, 22 } }, // from the day before
    };
    for (const auto& c : cases) {
        const std::vector<CalendarEvent> events { event(c.start, c.end) };
        const auto lane = blocks(events);
        ASSERT_EQ(lane.size(), 1u);
        EXPECT_EQ(lane[0].frame(), c.frame);
        EXPECT_EQ(lane[0].event, &events[0]);
        EXPECT_EQ(CalendarEventLane::height(lane), 28);
    }
}

TEST_F(CalendarEventLaneTest, OverlapsTakeRowsAndSizeTheLane)
{
    const struct {
        std::vector<std::pair<Date, Date>> times;
        std::vector<int> columns;
        double height;
    } cases[] = {
        { {}, {}, 28 },
        { { { at(9), at(10) }, { at(9, 30), at(10, 30) } }, { 0, 1 }, 52 },
        { { { at(9), at(9, 10) }, { at(9, 20), at(9, 40) } }, { 0, 1 }, 52 }, // their 30-minute spans overlap
        { { { at(9), at(10) }, { at(10), at(11) } }, { 0, 0 }, 28 }, // touching
        { { { at(9), at(12) }, { at(10), at(12) }, { at(11), at(12) }, { at(14), at(15) } }, { 0, 1, 2, 0 }, 76 },
    };
    for (const auto& c : cases) {
        std::vector<CalendarEvent> events;
        for (const auto& [start, end] : c.times)
            events.push_back(event(start, end));
        const auto lane = blocks(events);
        std::vector<int> columns;
        for (const auto& block : lane)
            columns.push_back(block.placement.column);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(CalendarEventLane::height(events, dayStart, dayEnd), c.height);
    }
}

TEST(CalendarEventLane, AllDayLaneGrowsWithItsEvents)
{
    EXPECT_EQ(CalendarEventLane::allDayLaneHeight(0), 22);
    EXPECT_EQ(CalendarEventLane::allDayLaneHeight(1), 22);
    EXPECT_EQ(CalendarEventLane::allDayLaneHeight(3), 4 + 58);
    EXPECT_EQ(CalendarEventLane::allDayLaneHeight(4), 82);
    EXPECT_EQ(CalendarEventLane::allDayBlockY(1), 22);
}

} // namespace
} // namespace quorvel

#include "ContextCore/Day/OpenContextAverage.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using OpenContextAverage::Day;
using OpenContextHistory::Record;
using OpenContextHistory::WorkSegment;

class OpenContextAverageTest : public testing::Test {
protected:
    Date at(int hour, int minute = 0, int day = 5) const { return clock(2026, 3, day, hour, minute); }

    test::WallClock clock { "America/New_York" };
    const AppCalendar& calendar = clock.calendar();
};

TEST_F(OpenContextAverageTest, TimeWeightedOverProductiveWork)
{
    const std::vector<Record> records { { at(9), { 2, 0 } }, { at(10), { 4, 1 } } };
    const std::vector<WorkSegment> segments { { at(9, 30), at(10, 30), false }, { at(11), at(12), true } };
    const Day day = OpenContextAverage::dayTotals(records, segments);
    EXPECT_EQ(day, (Day { 10800, 3600, 4 }));
    EXPECT_EQ(day.average(), 3);

    // A segment that starts before the first record counts from the record on.
    const std::vector<WorkSegment> early { { at(8), at(9, 30), false } };
    EXPECT_EQ(OpenContextAverage::dayTotals(records, early), (Day { 3600, 1800, 4 }));

    const std::vector<WorkSegment> unproductive { { at(9), at(12), true } };
    const Day idle = OpenContextAverage::dayTotals(records, unproductive);
    EXPECT_EQ(idle, (Day { 0, 0, 4 }));
    EXPECT_EQ(idle.average(), std::nullopt);
    EXPECT_EQ(OpenContextAverage::dayTotals({}, segments), (Day { 0, 0, std::nullopt }));
}

TEST_F(OpenContextAverageTest, DayUsesTheChartsWorkSegments)
{
    const std::vector<Record> records { { at(22, 0, 4), { 3, 0 } }, { at(0), { 3, 0 } }, { at(10), { 1, 0 } } };
    const std::vector<HourlyUsage::Span> spans { { at(9), at(11), false } };
    const std::vector<DateInterval> recorded { { at(9), at(10, 30) } };
    const Day day = OpenContextAverage::day(records, spans, recorded, at(10, 30), clock(2026, 3, 6), at(9, 0, 7), calendar);
    EXPECT_EQ(day, (Day { 3 * 3600 + 1 * 1800, 5400, 3 }));
    // Today the chart ends now.
    const Day today = OpenContextAverage::day(records, spans, recorded, at(10, 30), clock(2026, 3, 6), at(9, 30), calendar);
    EXPECT_EQ(today, (Day { 3 * 1800, 1800, 3 }));
}

TEST_F(OpenContextAverageTest, TheDayStartsWithTheCountInForceAtItsStart)
{
    // Four open from the evening before, two from 10:00 on; work from 9:00 to 11:00.
    const std::vector<Record> records { { at(21, 0, 4), { 4, 0 } }, { at(10), { 2, 0 } } };
    const std::vector<HourlyUsage::Span> spans { { at(9), at(11), false } };
    const std::vector<DateInterval> recorded { { at(9), at(11) } };
    const Day day = OpenContextAverage::day(records, spans, recorded, at(11), clock(2026, 3, 6), at(9, 0, 7), calendar);
    EXPECT_EQ(day, (Day { 4 * 3600 + 2 * 3600, 7200, 4 }));
    EXPECT_EQ(day.average(), 3);
    // Without a record of its own the day still has its count.
    const Day quiet = OpenContextAverage::day(
        std::vector<Record> { records.front() }, spans, recorded, at(11), clock(2026, 3, 6), at(9, 0, 7), calendar);
    EXPECT_EQ(quiet, (Day { 4 * 7200, 7200, 4 }));
}

TEST_F(OpenContextAverageTest, WeekAverageAndLabels)
{
    const std::vector<Day> days { { 10800, 3600, 4 }, { 0, 0, 1 } };
    EXPECT_EQ(OpenContextAverage::average(days), 3);
    EXPECT_EQ(OpenContextAverage::average({}), std::nullopt);
    EXPECT_EQ(OpenContextAverage::average(std::vector<Day> { { 1000, 100, 3 }, { 100, 100, 1 } }), 5.5);

    EXPECT_EQ(OpenContextAverage::oneDecimal(2.25), "2.3");
    EXPECT_EQ(OpenContextAverage::oneDecimal(2.249), "2.2");
    EXPECT_EQ(OpenContextAverage::oneDecimal(0.15), "0.2");
    EXPECT_EQ(OpenContextAverage::oneDecimal(3), "3.0");
    EXPECT_FALSE(OpenContextAverage::isAboveBudget(3.04, 3));
    EXPECT_TRUE(OpenContextAverage::isAboveBudget(3.05, 3));
    EXPECT_EQ(OpenContextAverage::chartTop(std::vector<double> { 2.2, 3.1 }, 3), 5);
    EXPECT_EQ(OpenContextAverage::chartTop({}, 3), 4);

    const auto slot = OpenContextAverage::Slot::day(days[0]);
    EXPECT_EQ(slot.dayValue(), days[0]);
    EXPECT_EQ(OpenContextAverage::Slot::future().dayValue(), std::nullopt);
    EXPECT_NE(OpenContextAverage::Slot::future(), OpenContextAverage::Slot::unknown());
}

TEST_F(OpenContextAverageTest, WeekRunsSundayToSaturday)
{
    // 4 March 2026 is a Wednesday; the week holds the spring clock change of 8 March.
    const auto week = OpenContextAverage::weekDays(at(15, 0, 4), calendar);
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week.front(), clock(2026, 3, 1));
    EXPECT_EQ(week.back(), clock(2026, 3, 7));
    EXPECT_EQ(OpenContextAverage::weekDays(clock(2026, 3, 8, 12), calendar)[0], clock(2026, 3, 8));
    EXPECT_EQ(OpenContextAverage::weekDays(clock(2026, 3, 8, 12), calendar)[1], clock(2026, 3, 9));
    EXPECT_EQ(OpenContextAverage::weekDays(clock(2026, 3, 7), calendar)[6], clock(2026, 3, 7));
}

} // namespace
} // namespace quorvel

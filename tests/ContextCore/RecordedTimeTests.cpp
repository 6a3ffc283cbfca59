#include "ContextCore/RecordedDays.hpp"
#include "ContextCore/RecordedTime.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<Date> times(std::initializer_list<double> seconds)
{
    std::vector<Date> result;
    for (const auto s : seconds)
        result.emplace_back(s);
    return result;
}

TimeSpan span(double start, double end) { return {Date(start), Date(end)}; }

TEST(RecordedTimeTest, FramesJoinIntoIntervalsUpToTheGap)
{
    EXPECT_THAT(RecordedTime::intervals(times({0, 60, 180, 300})), ElementsAre(span(0, 300)));
    EXPECT_THAT(RecordedTime::intervals(times({0, 121})), IsEmpty());
    EXPECT_THAT(RecordedTime::intervals(times({0, 100, 221, 300})), ElementsAre(span(0, 100), span(221, 300)));
    EXPECT_THAT(RecordedTime::intervals({}), IsEmpty());
    EXPECT_THAT(RecordedTime::intervals(times({5})), IsEmpty());
    EXPECT_THAT(RecordedTime::intervals(times({5, 5, 5})), IsEmpty());
    EXPECT_THAT(RecordedTime::intervals(times({0, 10, 20}), 5), IsEmpty());
}

TEST(RecordedTimeTest, OverlapCountsOnlyTheRange)
{
    const std::vector<TimeSpan> recorded = {span(0, 100), span(200, 300)};
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(50), Date(250), recorded), 100);
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(50), Date(50), recorded), 0);
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(80), Date(20), recorded), 0);
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(100), Date(200), recorded), 0) << "touching at the ends";
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(-10), Date(400), recorded), 200);
}

TEST(RecordedTimeTest, WireFormUsesWholeSecondMilliseconds)
{
    EXPECT_EQ(RecordedTime::wireIntervals(times({7})), std::nullopt);
    const auto day = RecordedTime::wireIntervals(times({1'700'000'000.9, 1'700'000'060.5, 1'700'000'500.2}));
    ASSERT_TRUE(day);
    EXPECT_THAT(day->intervals,
        ElementsAre(Registration::RecordedDay::Interval {1'700'000'000'000, 1'700'000'060'000}));
    EXPECT_EQ(day->lastFrameAt, 1'700'000'500'000);
}

class RecordedDaysTest : public testing::Test {
protected:
    AppCalendar seoul {"ko_KR", "Asia/Seoul"};
    AppCalendar newYork {"en_US", "America/New_York"};

    Date at(const AppCalendar& calendar, int year, int month, int day, int hour = 0)
    {
        return *calendar.date({year, month, day, hour, 0, 0});
    }
};

TEST_F(RecordedDaysTest, DayNumbersFollowTheCalendarsTimeZone)
{
    const auto morning = at(seoul, 2026, 3, 5, 10);
    EXPECT_EQ(RecordedDays::dayKey(morning, seoul), 20260305);
    EXPECT_EQ(RecordedDays::dayKey(morning, newYork), 20260304);
    EXPECT_EQ(RecordedDays::text(20260305), "2026-03-05");
    EXPECT_EQ(RecordedDays::text(20261314), "2026-13-14");
}

TEST_F(RecordedDaysTest, RangeOfADayAndInvalidDays)
{
    EXPECT_EQ(RecordedDays::range(20260305, seoul), span(at(seoul, 2026, 3, 5).secondsSince1970(),
                                                        at(seoul, 2026, 3, 6).secondsSince1970()));
    EXPECT_EQ(RecordedDays::start(20260231, seoul), std::nullopt);
    EXPECT_EQ(RecordedDays::range(20260231, seoul), std::nullopt);
    EXPECT_EQ(RecordedDays::range(20261301, seoul), std::nullopt);
    EXPECT_EQ(RecordedDays::range(20260300, seoul), std::nullopt);
    EXPECT_EQ(RecordedDays::range(0, seoul), std::nullopt);
    // A day with a clock change lasts 23 hours.
    const auto spring = RecordedDays::range(20260308, newYork);
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->end.secondsSince(spring->start), 23 * 3600);
    EXPECT_EQ(RecordedDays::nextDayStart(at(newYork, 2026, 3, 8, 15), newYork), spring->end);
}

TEST_F(RecordedDaysTest, DaysToCheck)
{
    const auto now = at(seoul, 2026, 3, 5, 9);
    EXPECT_THAT(RecordedDays::daysToCheck(now, std::nullopt, seoul), ElementsAre(20260304, 20260305));
    EXPECT_THAT(RecordedDays::daysToCheck(now, 20260305, seoul), ElementsAre(20260305));
    EXPECT_THAT(RecordedDays::daysToCheck(now, 20260301, seoul), ElementsAre(20260301, 20260305));
    EXPECT_THAT(RecordedDays::daysToCheck(at(seoul, 2026, 3, 1, 9), std::nullopt, seoul),
        ElementsAre(20260228, 20260301));
}

} // namespace
} // namespace quorvel

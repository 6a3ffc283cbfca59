#include "ContextCore/Day/DayText.hpp"
#include "ContextCore/Day/RecordedDays.hpp"
#include "ContextCore/Day/RecordedTime.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/SecondSpans.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using test::interval;
using testing::ElementsAre;

std::vector<Date> times(std::initializer_list<double> seconds)
{
    std::vector<Date> result;
    for (const double second : seconds)
        result.emplace_back(second);
    return result;
}

struct IntervalCase {
    std::vector<double> frames;
    std::vector<DateInterval> expected;
};

TEST(RecordedTimeTest, FramesAtMostTheGapApartFormOneInterval)
{
    const std::vector<IntervalCase> cases {
        { { 0, 60, 180, 300 }, { interval(0, 300) } }, // pauses of exactly 120 s still join
        { { 0, 121 }, {} }, // two lone frames record nothing
        { { 0, 100, 221, 300 }, { interval(0, 100), interval(221, 300) } },
        { {}, {} },
        { { 50 }, {} },
        { { 10, 10, 10 }, {} }, // frames at one instant
        { { 0, 30, 30, 60 }, { interval(0, 60) } },
    };
    for (const IntervalCase& intervalCase : cases) {
        std::vector<Date> frames;
        for (const double frame : intervalCase.frames)
            frames.emplace_back(frame);
        EXPECT_EQ(RecordedTime::intervals(frames), intervalCase.expected) << testing::PrintToString(intervalCase.frames);
    }
    EXPECT_THAT(RecordedTime::intervals(times({ 0, 30, 70 }), 30), ElementsAre(interval(0, 30)));
}

TEST(RecordedTimeTest, OverlapCountsOnlyTheCoveredPartOfTheRange)
{
    const std::vector<DateInterval> recorded { interval(0, 100), interval(200, 300), interval(400, 500) };
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(50), Date(250), recorded), 100);
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(0), Date(1000), recorded), 300);
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(100), Date(200), recorded), 0); // touches at both ends
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(150), Date(150), recorded), 0);
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(250), Date(150), recorded), 0);
    EXPECT_EQ(RecordedTime::overlapSeconds(Date(0), Date(1000), {}), 0);
}

TEST(RecordedTimeTest, WireFormCutsToWholeSecondsInMilliseconds)
{
    EXPECT_EQ(RecordedTime::wireIntervals(times({ 1'700'000'000.9 })), std::nullopt);
    EXPECT_EQ(RecordedTime::wireIntervals({}), std::nullopt);

    const auto day = RecordedTime::wireIntervals(times({ 1'700'000'000.9, 1'700'000'060.5, 1'700'001'000.2,
        1'700'001'050.7 }));
    ASSERT_TRUE(day);
    EXPECT_THAT(day->intervals,
        ElementsAre(Registration::RecordedDay::Interval { 1'700'000'000'000, 1'700'000'060'000 },
            Registration::RecordedDay::Interval { 1'700'001'000'000, 1'700'001'050'000 }));
    EXPECT_EQ(day->lastFrameAt, 1'700'001'050'000);
}

class RecordedDaysTest : public testing::Test {
protected:
    test::WallClock clock { "America/New_York" };
    const AppCalendar& calendar = clock.calendar();
};

TEST_F(RecordedDaysTest, DayKeysAndTheirRanges)
{
    EXPECT_EQ(RecordedDays::dayKey(clock(2026, 3, 5, 10), calendar), 20260305);
    EXPECT_EQ(RecordedDays::dayKey(clock(2026, 3, 5, 0), calendar), 20260305);
    EXPECT_EQ(RecordedDays::dayKey(clock(2026, 3, 5, 23, 59, 59.9), calendar), 20260305);
    EXPECT_EQ(RecordedDays::start(20260305, calendar), clock(2026, 3, 5));
    EXPECT_EQ(RecordedDays::range(20260305, calendar), (DateInterval { clock(2026, 3, 5), clock(2026, 3, 6) }));

    for (const std::int64_t invalid : { 20260231LL, 20261301LL, 20260300LL, 20260532LL, 0LL, -5LL })
        EXPECT_EQ(RecordedDays::start(invalid, calendar), std::nullopt) << invalid;
    EXPECT_EQ(RecordedDays::range(20260231, calendar), std::nullopt);
}

TEST_F(RecordedDaysTest, ClockChangeDaysLast23And25Hours)
{
    const auto spring = RecordedDays::range(20260308, calendar);
    const auto autumn = RecordedDays::range(20261101, calendar);
    ASSERT_TRUE(spring && autumn);
    EXPECT_EQ(spring->duration(), 23 * 3600);
    EXPECT_EQ(autumn->duration(), 25 * 3600);
    EXPECT_EQ(RecordedDays::nextDayStart(clock(2026, 3, 8, 12), calendar), clock(2026, 3, 9));
    EXPECT_EQ(RecordedDays::nextDayStart(clock(2026, 11, 1, 1, 30), calendar), clock(2026, 11, 2));
}

TEST_F(RecordedDaysTest, TheSameInstantFallsOnTheDayOfEachZone)
{
    const Date instant = clock(2026, 3, 5, 22); // 03:00 on 6 March in UTC, 12:00 in Seoul
    EXPECT_EQ(RecordedDays::dayKey(instant, calendar), 20260305);
    EXPECT_EQ(RecordedDays::dayKey(instant, AppCalendar("ko_KR", "Asia/Seoul")), 20260306);
    EXPECT_EQ(RecordedDays::dayKey(instant, AppCalendar("en_US", "UTC")), 20260306);
}

TEST_F(RecordedDaysTest, DaysToCheckEndWithToday)
{
    const Date now = clock(2026, 3, 5, 10);
    EXPECT_THAT(RecordedDays::daysToCheck(now, std::nullopt, calendar), ElementsAre(20260304, 20260305));
    EXPECT_THAT(RecordedDays::daysToCheck(now, 20260305, calendar), ElementsAre(20260305));
    EXPECT_THAT(RecordedDays::daysToCheck(now, 20260301, calendar), ElementsAre(20260301, 20260305));
    EXPECT_THAT(RecordedDays::daysToCheck(clock(2026, 3, 1, 0, 30), std::nullopt, calendar),
        ElementsAre(20260228, 20260301));
}

TEST_F(RecordedDaysTest, Texts)
{
    EXPECT_EQ(RecordedDays::text(20260305), "2026-03-05");
    EXPECT_EQ(RecordedDays::text(20260231), "2026-02-31");
    EXPECT_EQ(DayText::dayKey(clock(2026, 3, 5, 23, 59), calendar), "2026-03-05");
    EXPECT_EQ(DayText::clockText(clock(2026, 3, 5, 9, 5), calendar), "9:05");
    EXPECT_EQ(DayText::clockText(clock(2026, 3, 5), calendar), "0:00");
    EXPECT_EQ(DayText::clockText(clock(2026, 3, 5, 23, 59, 59), calendar), "23:59");
}

} // namespace
} // namespace quorvel

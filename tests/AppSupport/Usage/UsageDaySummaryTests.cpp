#include "AppSupport/Usage/UsageDaySummary.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Record = OpenContextHistory::Record;
using UsageDaySummary::OpenCounts;

constexpr Date dayStart(1'700'000'000);
constexpr DateInterval day { dayStart, dayStart.adding(86400) };

Date inDay(double seconds)
{
    return dayStart.adding(seconds);
}
Record record(double seconds, int productive, int unproductive)
{
    return { inDay(seconds), { productive, unproductive } };
}

TEST(UsageDaySummary, OpenCountsCountOnlyTheDaysPartOfEachRecord)
{
    const std::vector<Record> records {
        record(-3600, 3, 1), // from before the day: counts from the day's start
        record(3600, 4, 0), // over a budget of 3
        record(7200, 2, 3),
        record(86400, 9, 9), // at the day's end: ignored
    };
    const std::vector<DateInterval> recorded {
        { inDay(0), inDay(1800) }, // three productive contexts are not over budget
        { inDay(3630), inDay(3720) }, // 90 s over budget
        { inDay(86400), inDay(90000) }, // the next day
    };
    EXPECT_EQ(UsageDaySummary::openCounts(day, records, recorded, 3),
        (OpenCounts { .maxProductive = 4, .maxTotal = 5, .overBudgetMinutes = 2, .recordedMinutes = 32 }));

    // The record before the day counts until the next one; without records there are no maxima.
    EXPECT_EQ(UsageDaySummary::openCounts(day, std::vector { record(-3600, 6, 0), record(60, 1, 0) }, recorded, 3),
        (OpenCounts { .maxProductive = 6, .maxTotal = 6, .overBudgetMinutes = 1, .recordedMinutes = 32 }));
    EXPECT_EQ(UsageDaySummary::openCounts(day, {}, recorded, 3), (OpenCounts { .recordedMinutes = 32 }));
    // A record whose time lies before the previous one's leaves no segment to that one.
    EXPECT_EQ(UsageDaySummary::openCounts(day, std::vector { record(7200, 8, 0), record(3600, 1, 0) }, {}, 3),
        (OpenCounts { .maxProductive = 1, .maxTotal = 1 }));
}

TEST(UsageDaySummary, MinutesRoundHalvesUp)
{
    for (const auto& [seconds, minutes] : { std::pair { 90.0, 2 }, { 89.0, 1 }, { 29.0, 0 }, { 30.0, 1 } }) {
        const std::vector<DateInterval> recorded { { inDay(0), inDay(seconds) } };
        const auto counts = UsageDaySummary::openCounts(day, std::vector { record(0, 4, 0) }, recorded, 3);
        EXPECT_EQ(counts.overBudgetMinutes, minutes) << seconds;
        EXPECT_EQ(counts.recordedMinutes, minutes) << seconds;
    }
}

class UsageDaySummaryDays : public testing::Test {
protected:
    const AppCalendar calendar { "en_US", "Asia/Seoul" };
    // 2024-05-20 00:00 in Seoul, a Monday.
    const Date today = calendar.date({ 2024, 5, 20 }).value();

    Date daysBefore(int days) const { return calendar.adding(AppCalendar::Component::day, -days, today); }
    Date todayAt(int hour, int minute) const { return today.adding(hour * 3600.0 + minute * 60.0); }
};

TEST_F(UsageDaySummaryDays, YesterdayWaitsForTheDelay)
{
    const Date lastSummarised = daysBefore(2).adding(5 * 3600);
    EXPECT_EQ(UsageDaySummary::days(lastSummarised, todayAt(0, 5), calendar, 7, 3600), std::vector<Date> {});
    EXPECT_EQ(UsageDaySummary::days(lastSummarised, todayAt(0, 59), calendar, 7, 3600), std::vector<Date> {});
    EXPECT_EQ(UsageDaySummary::days(lastSummarised, todayAt(1, 0), calendar, 7, 3600), std::vector { daysBefore(1) });
    EXPECT_EQ(UsageDaySummary::days(lastSummarised, todayAt(0, 5), calendar, 7, 0), std::vector { daysBefore(1) });
    // Yesterday already summarised: nothing, however late.
    EXPECT_EQ(UsageDaySummary::days(daysBefore(1), todayAt(23, 0), calendar, 7, 0), std::vector<Date> {});
}

TEST_F(UsageDaySummaryDays, AfterAWeekAwayAtMostTheLastSevenDaysNeverToday)
{
    const auto days = UsageDaySummary::days(daysBefore(30), todayAt(12, 0), calendar, 7, 3600);
    std::vector<Date> expected;
    for (int back = 7; back >= 1; --back)
        expected.push_back(daysBefore(back));
    EXPECT_EQ(days, expected);
    EXPECT_EQ(UsageDaySummary::days(todayAt(9, 0), todayAt(12, 0), calendar, 7, 0), std::vector<Date> {});
}

TEST_F(UsageDaySummaryDays, DatesThatAreNotFiniteGiveNothing)
{
    EXPECT_EQ(UsageDaySummary::days(Date(std::nan("")), todayAt(12, 0), calendar, 7, 0), std::vector<Date> {});
    EXPECT_EQ(UsageDaySummary::days(daysBefore(3), Date(INFINITY), calendar, 7, 0), std::vector<Date> {});
}

} // namespace
} // namespace quorvel

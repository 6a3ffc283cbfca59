#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Foundation/AppCalendar.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Span = HourlyUsage::Span;

constexpr double dayStart = 1'700'006'400; // 2023-11-15 00:00:00 UTC
constexpr double hour = 3600;
constexpr double minute = 60;

class WorkTimeTest : public test::StoreFixture {
protected:
    AppCalendar calendar { "en_US", "UTC" };

    void insertFrames(double from, double to, double step)
    {
        for (double at = from; at <= to; at += step)
            insertFrame(at);
    }
};

TEST_F(WorkTimeTest, AnEmptyStoreHasNoWorkTime)
{
    EXPECT_EQ(store->workTime(Date(dayStart), Date(dayStart + 24 * hour)), WorkTime {});
}

TEST_F(WorkTimeTest, WorkTimeJoinsActivitiesAndTheProvisionalTimeOfLaterJudgments)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2, .productivity = "unproductive" });
    insertActivity(1, 1, dayStart + 9 * hour, dayStart + 10 * hour);
    insertJudgment(1, dayStart + 10 * hour + 5 * minute, 2);
    insertFrames(dayStart + 9 * hour, dayStart + 10 * hour + 30 * minute, 10);

    const WorkTime work = store->workTime(Date(dayStart), Date(dayStart + 24 * hour));
    EXPECT_THAT(work.spans,
        ElementsAre(Span { Date(dayStart + 9 * hour), Date(dayStart + 10 * hour), false },
            Span { Date(dayStart + 10 * hour + 5 * minute), Date(dayStart + 10 * hour + 30 * minute), true }));
    EXPECT_THAT(
        work.recorded, ElementsAre(TimeSpan { Date(dayStart + 9 * hour), Date(dayStart + 10 * hour + 30 * minute) }));
}

TEST_F(WorkTimeTest, OpenContextAveragesComeOnePerDayInTheGivenOrder)
{
    const double third = dayStart + 2 * 24 * hour;
    insertContext({ .id = 1 });
    insertActivity(1, 1, dayStart + 9 * hour, dayStart + 10 * hour);
    insertFrames(dayStart + 9 * hour, dayStart + 10 * hour, 10);
    insertOpenCount(dayStart + 9 * hour, 2, 1);
    insertActivity(2, 1, third + 9 * hour, third + 9 * hour + 30 * minute);
    insertFrames(third + 9 * hour, third + 9 * hour + 30 * minute, 10);
    insertOpenCount(third + 9 * hour, 3, 0);

    const Date now(dayStart + 10 * 24 * hour);
    EXPECT_THAT(store->openContextAverages({}, now, calendar), IsEmpty());
    EXPECT_THAT(store->openContextAverages({ Date(third), Date(dayStart + 24 * hour), Date(dayStart) }, now, calendar),
        ElementsAre(OpenContextAverage::Day { 3 * 30 * minute, 30 * minute, 3 },
            // No work and no record of its own: its peak is the count in force from the day before.
            OpenContextAverage::Day { 0, 0, 2 }, OpenContextAverage::Day { 2 * hour, hour, 2 }));
}

TEST_F(WorkTimeTest, ActiveContextsOfAnAnalysedDayAreThoseOfItsActivities)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 3 });
    insertContext({ .id = 2, .mergedInto = 3 });
    insertContext({ .id = 4 });
    insertActivity(1, 1, dayStart + 9 * hour, dayStart + 10 * hour);
    insertActivity(2, 2, dayStart + 11 * hour, dayStart + 12 * hour);
    insertActivity(3, std::nullopt, dayStart + 12 * hour, dayStart + 13 * hour);
    insertActivity(4, 4, dayStart + 30 * hour, dayStart + 31 * hour); // the next day
    insertJudgment(1, dayStart + 12 * hour, 4);
    insertFrames(dayStart + 12 * hour, dayStart + 13 * hour, 10);

    EXPECT_EQ(store->activeContextIDs(Date(dayStart), Date(dayStart + 24 * hour), calendar),
        (std::set<std::int64_t> { 1, 2 }));
}

TEST_F(WorkTimeTest, ActiveContextsIncludeRecordedTimeOfJudgmentsNotYetAnalysed)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 7 });
    insertContext({ .id = 9 });
    insertContext({ .id = 8, .mergedInto = 9 });
    insertContext({ .id = 10 });
    insertActivity(1, 1, dayStart + 9 * hour, dayStart + 10 * hour);
    insertJudgment(1, dayStart + 10 * hour + 5 * minute, 7);
    insertJudgment(2, dayStart + 10 * hour + 20 * minute, 8);
    insertJudgment(3, dayStart + 11 * hour, 10); // after the newest frame: no recorded time
    insertFrames(dayStart + 10 * hour + 5 * minute, dayStart + 10 * hour + 30 * minute, 5);

    EXPECT_EQ(store->activeContextIDs(Date(dayStart), Date(dayStart + 24 * hour), calendar),
        (std::set<std::int64_t> { 1, 7, 9 }));
}

TEST_F(WorkTimeTest, AFrameAtMidnightRecordsForBothDays)
{
    const double midnight = dayStart + 24 * hour;
    insertContext({ .id = 5 });
    insertContext({ .id = 6 });
    for (const double at : { -2 * minute, -minute, 0.0, minute, 2 * minute })
        insertFrame(midnight + at);
    insertJudgment(1, midnight - 30, 5); // recorded only up to the midnight frame of the day before
    insertJudgment(2, midnight, 6);

    EXPECT_EQ(store->activeContextIDs(Date(midnight - 10 * minute), Date(midnight + 10 * minute), calendar),
        (std::set<std::int64_t> { 5, 6 }));
}

} // namespace
} // namespace quorvel

#include "ContextCore/Day/OpenContextHistory.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using OpenContextHistory::Counts;
using OpenContextHistory::Record;
using OpenContextHistory::WorkSegment;
using testing::ElementsAre;
using testing::IsEmpty;

int productiveCount(const Counts& counts) { return counts.productive; }

class OpenContextHistoryTest : public testing::Test {
protected:
    Date at(int hour, int minute = 0, int day = 5) const { return clock(2026, 3, day, hour, minute); }

    test::WallClock clock { "America/New_York" };
    const AppCalendar& calendar = clock.calendar();
    const Date dayEnd = clock(2026, 3, 6);
};

TEST_F(OpenContextHistoryTest, ARecordIsDueOnChangedCountsAndOnANewDay)
{
    const Record last { at(9), { 2, 1 } };
    EXPECT_TRUE(OpenContextHistory::needsRecord(2, 1, at(10), std::nullopt, calendar));
    EXPECT_FALSE(OpenContextHistory::needsRecord(2, 1, at(23, 59), last, calendar));
    EXPECT_TRUE(OpenContextHistory::needsRecord(2, 1, at(0, 1, 6), last, calendar));
    EXPECT_TRUE(OpenContextHistory::needsRecord(3, 1, at(10), last, calendar));
    EXPECT_TRUE(OpenContextHistory::needsRecord(2, 0, at(10), last, calendar));
}

TEST_F(OpenContextHistoryTest, RecordsAfterABackdatedClose)
{
    const std::vector<Record> records { { at(8), { 1, 0 } }, { at(9), { 2, 1 } }, { at(10), { 0, 2 } }, { at(11), { 3, 0 } } };
    EXPECT_THAT(OpenContextHistory::recordsAfterClose(true, at(9, 30), records),
        ElementsAre(Record { at(9, 30), { 1, 1 } }, Record { at(10), { 0, 2 } }, Record { at(11), { 2, 0 } }));
    EXPECT_THAT(OpenContextHistory::recordsAfterClose(false, at(10), records),
        ElementsAre(Record { at(10), { 0, 1 } }, Record { at(11), { 3, 0 } }));
    EXPECT_THAT(OpenContextHistory::recordsAfterClose(true, at(7), records),
        ElementsAre(Record { at(8), { 0, 0 } }, Record { at(9), { 1, 1 } }, Record { at(10), { 0, 2 } },
            Record { at(11), { 2, 0 } }));
    EXPECT_THAT(OpenContextHistory::recordsAfterClose(true, at(7), {}), IsEmpty());
}

TEST_F(OpenContextHistoryTest, TheDaysRecordsStartWithTheOneInForceAtItsStart)
{
    const std::vector<Record> records { { at(9, 0, 4), { 7, 0 } }, { at(22, 0, 4), { 5, 0 } }, { at(9), { 2, 0 } },
        { at(18), { 1, 0 } } };
    EXPECT_THAT(OpenContextHistory::dayRecords(records, at(17), calendar),
        ElementsAre(Record { at(0), { 5, 0 } }, Record { at(9), { 2, 0 } }));
    // A record of the day's own at its very start is the one in force.
    const std::vector<Record> atMidnight { { at(22, 0, 4), { 5, 0 } }, { at(0), { 3, 0 } } };
    EXPECT_THAT(OpenContextHistory::dayRecords(atMidnight, at(17), calendar), ElementsAre(Record { at(0), { 3, 0 } }));
    EXPECT_THAT(OpenContextHistory::dayRecords(std::vector<Record> { { at(9), { 2, 0 } } }, at(17), calendar),
        ElementsAre(Record { at(9), { 2, 0 } }));
    EXPECT_THAT(OpenContextHistory::dayRecords({}, at(17), calendar), IsEmpty());
}

TEST_F(OpenContextHistoryTest, PointsOfTheChartDay)
{
    EXPECT_THAT(OpenContextHistory::points(std::vector<Record> { { at(9, 0, 4), { 3, 0 } } }, productiveCount, at(17), calendar),
        ElementsAre(OpenContextHistory::Point { at(0), 3 }, OpenContextHistory::Point { at(17), 3 }));
    const std::vector<Record> records { { at(9), { 2, 0 } }, { at(12), { 4, 1 } }, { at(18), { 1, 0 } } };
    const auto points = OpenContextHistory::points(records, productiveCount, at(17), calendar);
    EXPECT_THAT(points,
        ElementsAre(OpenContextHistory::Point { at(9), 2 }, OpenContextHistory::Point { at(12), 4 },
            OpenContextHistory::Point { at(17), 4 }));
    EXPECT_THAT(OpenContextHistory::points(records, productiveCount, at(12), calendar),
        ElementsAre(OpenContextHistory::Point { at(9), 2 }, OpenContextHistory::Point { at(12), 4 }));

    EXPECT_EQ(OpenContextHistory::count(at(9), points), 2);
    EXPECT_EQ(OpenContextHistory::count(at(13), points), 4);
    EXPECT_EQ(OpenContextHistory::count(at(17), points), 4);
    EXPECT_EQ(OpenContextHistory::count(at(17, 1), points), std::nullopt);
    EXPECT_EQ(OpenContextHistory::count(at(8), points), std::nullopt);
    EXPECT_EQ(OpenContextHistory::count(at(8), {}), std::nullopt);
}

TEST_F(OpenContextHistoryTest, ChartEndAndTop)
{
    const std::vector<Record> records { { at(9), { 2, 0 } }, { at(20), { 1, 0 } } };
    // Today: now, even with later records.
    EXPECT_EQ(OpenContextHistory::chartEnd(records, at(15), dayEnd, at(16), calendar), at(16));
    // Another day: the latest of frame and records, but not past the day's last second.
    const Date tomorrow = at(9, 0, 6);
    EXPECT_EQ(OpenContextHistory::chartEnd(records, at(15), dayEnd, tomorrow, calendar), at(20));
    EXPECT_EQ(OpenContextHistory::chartEnd(records, at(23, 59).adding(59.5), dayEnd, tomorrow, calendar),
        dayEnd.adding(-1));
    EXPECT_EQ(OpenContextHistory::chartEnd({}, std::nullopt, dayEnd, tomorrow, calendar), dayEnd.adding(-1));

    EXPECT_EQ(OpenContextHistory::chartTop({}, 0, 3, at(12), calendar), 4);
    EXPECT_EQ(OpenContextHistory::chartTop(records, 0, 1, at(12), calendar), 3);
    // The count in force at the day's start is where its line starts.
    EXPECT_EQ(OpenContextHistory::chartTop(std::vector<Record> { { at(9, 0, 4), { 9, 0 } } }, 5, 3, at(12), calendar), 10);
    EXPECT_EQ(OpenContextHistory::chartTop(std::vector<Record> { { at(9, 0, 3), { 9, 0 } }, { at(9, 0, 4), { 2, 0 } } },
                  0, 3, at(12), calendar),
        4);
}

TEST_F(OpenContextHistoryTest, AxisMarksAndLabelStride)
{
    EXPECT_THAT(openContextAxisValues(0), ElementsAre(0, 0));
    EXPECT_THAT(openContextAxisValues(1), ElementsAre(0, 1));
    EXPECT_THAT(openContextAxisValues(5), ElementsAre(0, 2, 5));
    EXPECT_THAT(splitAxisValues(10, 1), ElementsAre(-1, 0, 5, 10));
    EXPECT_THAT(splitAxisValues(0, 0), ElementsAre(0, 0, 0));
    EXPECT_THAT(splitAxisValues(4, 6), ElementsAre(-6, -3, 0, 2, 4));
    EXPECT_EQ(OpenContextHistory::hourLabelStride(0, 40), 3);
    EXPECT_EQ(OpenContextHistory::hourLabelStride(384, 40), 3); // 3 hours are 48 points
    EXPECT_EQ(OpenContextHistory::hourLabelStride(384, 40.5), 6);
}

TEST_F(OpenContextHistoryTest, WorkSegmentsShowRecordedWork)
{
    const std::vector<Record> records { { at(20, 0, 4), { 1, 0 } }, { at(8), { 2, 0 } } };
    const std::vector<DateInterval> recorded { { at(9), at(11) }, { at(11, 30), at(13) } };
    const std::vector<HourlyUsage::Span> spans { { at(9), at(10), false }, { at(9, 30), at(10, 30), false },
        { at(10, 30), at(11, 45), true }, { at(7), at(9, 15), false } };
    EXPECT_THAT(OpenContextHistory::workSegments(spans, recorded, records, at(12), calendar),
        ElementsAre(WorkSegment { at(9), at(10, 30), false }, WorkSegment { at(10, 30), at(11), true },
            WorkSegment { at(11, 30), at(11, 45), true }));
    // Counted from the day's first record on, when none came before the day.
    const std::vector<Record> late { { at(9, 45), { 2, 0 } } };
    EXPECT_THAT(OpenContextHistory::workSegments(spans, recorded, late, at(12), calendar),
        ElementsAre(WorkSegment { at(9, 45), at(10, 30), false }, WorkSegment { at(10, 30), at(11), true },
            WorkSegment { at(11, 30), at(11, 45), true }));
    EXPECT_THAT(OpenContextHistory::workSegments(spans, recorded, {}, at(12), calendar), IsEmpty());
    // The count in force at the day's start covers it from its start, with or without a record of its own.
    for (const auto& inForce : { std::vector<Record> { { at(20, 0, 4), { 1, 0 } } },
             std::vector<Record> { { at(20, 0, 4), { 1, 0 } }, { at(9, 45), { 2, 0 } } } }) {
        EXPECT_THAT(OpenContextHistory::workSegments(spans, recorded, inForce, at(12), calendar),
            ElementsAre(WorkSegment { at(9), at(10, 30), false }, WorkSegment { at(10, 30), at(11), true },
                WorkSegment { at(11, 30), at(11, 45), true }));
    }
    // A chart that ends at its only record has none.
    EXPECT_THAT(OpenContextHistory::workSegments(spans, recorded, std::vector<Record> { { at(20, 0, 4), { 1, 0 } } },
                    at(20, 0, 4), calendar),
        IsEmpty());
}

} // namespace
} // namespace quorvel

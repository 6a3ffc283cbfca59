#include "ContextCore/Day/DayUsage.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class DayUsageTest : public testing::Test {
protected:
    Date at(int hour, int minute = 0, int day = 5) const { return clock(2026, 3, day, hour, minute); }

    static ContextRecord context(std::int64_t id, ContextProductivity productivity = ContextProductivity::productive)
    {
        ContextRecord record;
        record.id = id;
        record.productivity = productivity;
        return record;
    }

    ActivityRecord activity(std::int64_t id, Date start, Date end, std::optional<std::int64_t> contextID) const
    {
        ActivityRecord record;
        record.id = id;
        record.start = start;
        record.end = end;
        record.contextID = contextID;
        return record;
    }

    DayUsage usage() const { return DayUsage(snapshot, dayStart, dayEnd, clock.calendar()); }

    test::WallClock clock { "America/New_York" };
    const Date dayStart = clock(2026, 3, 5);
    const Date dayEnd = clock(2026, 3, 6);
    DaySnapshot snapshot;
};

TEST_F(DayUsageTest, RecordedTimePerContextInOrderOfFirstAppearance)
{
    snapshot.contexts = { { 1, context(1) }, { 2, context(2, ContextProductivity::unproductive) } };
    snapshot.recordedIntervals = std::vector<DateInterval> { { at(9), at(12) } };
    snapshot.activities = {
        activity(10, at(8), at(9, 30), 2), // before the recording began
        activity(11, at(9), at(10), 1),
        activity(12, at(10), at(10, 30), std::nullopt),
        activity(13, at(11, 30), at(13), 2),
        activity(14, at(11, 45), at(12), 7), // context not loaded
    };
    const DayUsage day = usage();
    EXPECT_THAT(day.contextIDs, ElementsAre(2, 1, 7));
    EXPECT_THAT(day.contextSeconds, ElementsAre(Pair(1, 3600), Pair(2, 1800 + 1800), Pair(7, 900)));
    EXPECT_EQ(day.unassignedSeconds, 1800);
    EXPECT_EQ(day.workSpans.size(), 3u); // context 7 and the unassigned activity have none
    EXPECT_EQ(day.hours[9].productive, 3600);
    EXPECT_EQ(day.hours[9].unproductive, 1800);
    EXPECT_EQ(day.hours[11].unproductive, 1800);
    EXPECT_EQ(day.hours[10].productive + day.hours[10].unproductive, 0);
    EXPECT_TRUE(day.provisional.empty());
}

TEST_F(DayUsageTest, ProvisionalPiecesCountAndMoveContextsEarlier)
{
    snapshot.contexts = { { 1, context(1) }, { 2, context(2) }, { 3, context(3) } };
    snapshot.activities = { activity(10, at(9), at(9, 30), 1), activity(11, at(9, 10), at(9, 20), 2) };
    snapshot.judgments = { { at(8, 50), 2 }, { at(9), std::nullopt }, { at(10), 3 } };
    snapshot.analyzedUntil = at(8, 30);
    snapshot.latestFrame = at(10, 20);
    for (Date time = at(8); time <= at(10, 20); time = time.adding(60))
        snapshot.frames.push_back({ time, 1, {} });
    const DayUsage day = usage();
    EXPECT_THAT(day.recorded, ElementsAre(DateInterval { at(8), at(10, 20) }));
    EXPECT_THAT(day.provisional,
        ElementsAre(ProvisionalPiece { 2, { at(8, 50), at(9) } }, ProvisionalPiece { 3, { at(10), at(10, 20) } }));
    EXPECT_THAT(day.provisionalSeconds, ElementsAre(Pair(2, 600), Pair(3, 1200)));
    EXPECT_THAT(day.contextIDs, ElementsAre(2, 1, 3));
    EXPECT_THAT(day.contextSeconds, ElementsAre(Pair(1, 1800), Pair(2, 600 + 600), Pair(3, 1200)));
    EXPECT_EQ(day.workSpans.size(), 4u);
    EXPECT_EQ(day.hours[10].productive, 1200);
}

TEST_F(DayUsageTest, WithoutRecordingEveryContextHasNoSeconds)
{
    snapshot.activities = { activity(10, at(9), at(10), 4), activity(11, at(9), at(10), 3) };
    const DayUsage day = usage();
    EXPECT_THAT(day.recorded, IsEmpty());
    EXPECT_THAT(day.contextIDs, ElementsAre(3, 4)); // same first sighting: by id
    EXPECT_THAT(day.contextSeconds, ElementsAre(Pair(3, 0), Pair(4, 0)));
}

TEST_F(DayUsageTest, ActivitiesAreClippedToTheRange)
{
    snapshot.recordedIntervals = std::vector<DateInterval> { { at(22, 0, 4), at(1) } };
    snapshot.activities = { activity(10, at(23, 0, 4), at(0, 30), 1) };
    snapshot.contexts = { { 1, context(1) } };
    const DayUsage day = usage();
    EXPECT_EQ(day.contextSeconds.at(1), 1800);
    EXPECT_EQ(day.hours[0].productive, 1800);

    // A shorter range limits the seconds but not the hours of the calendar day.
    const DayUsage morning(snapshot, dayStart, at(0, 10), clock.calendar());
    EXPECT_EQ(morning.contextSeconds.at(1), 600);
    EXPECT_EQ(morning.hours[0].productive, 1800);

    const std::vector<ActivityRecord> twice { snapshot.activities[0], snapshot.activities[0] };
    EXPECT_EQ(DayUsage::recordedSeconds(twice, *snapshot.recordedIntervals, dayStart, dayEnd), 3600);
    EXPECT_TRUE(DayUsage::isOrderedByFirstSeen(3, 4, { { 3, Date(5) }, { 4, Date(5) } }));
    EXPECT_FALSE(DayUsage::isOrderedByFirstSeen(3, 4, { { 3, Date(6) }, { 4, Date(5) } }));
}

} // namespace
} // namespace quorvel

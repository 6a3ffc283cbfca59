#include "ContextCore/Day/OpenCloseCounts.hpp"

#include "ContextCore/Database/DatabaseSchema.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using OpenCloseCounts::Change;
using OpenCloseCounts::Hour;
using OpenCloseCounts::Point;
using OpenCloseCounts::ProductivityHours;
using OpenCloseCounts::Segment;
using OpenCloseCounts::Selection;
using testing::ElementsAre;

using enum ContextProductivity;
constexpr auto opened = ContextStatus::open;
constexpr auto closedStatus = ContextStatus::closed;

class OpenCloseCountsTest : public testing::Test {
protected:
    Date at(int hour, int minute = 0, int day = 5) const { return clock(2026, 3, day, hour, minute); }
    Change change(Date time, ContextStatus status, ContextProductivity productivity = productive) const
    {
        return { time, status, productivity, 1 };
    }

    test::WallClock clock { "America/New_York" };
    const AppCalendar& calendar = clock.calendar();
    const Date dayStart = clock(2026, 3, 5);
    const Date dayEnd = clock(2026, 3, 6);
};

TEST_F(OpenCloseCountsTest, SelectionsNeverBecomeEmpty)
{
    EXPECT_THAT(OpenCloseCounts::productivities(Selection::both), ElementsAre(productive, unproductive));
    EXPECT_THAT(OpenCloseCounts::productivities(Selection::unproductive), ElementsAre(unproductive));
    EXPECT_TRUE(OpenCloseCounts::includes(Selection::both, unproductive));
    EXPECT_FALSE(OpenCloseCounts::includes(Selection::productive, unproductive));
    EXPECT_EQ(OpenCloseCounts::toggled(Selection::productive, productive), Selection::productive);
    EXPECT_EQ(OpenCloseCounts::toggled(Selection::productive, unproductive), Selection::both);
    EXPECT_EQ(OpenCloseCounts::toggled(Selection::unproductive, productive), Selection::both);
    EXPECT_EQ(OpenCloseCounts::toggled(Selection::unproductive, unproductive), Selection::unproductive);
    EXPECT_EQ(OpenCloseCounts::toggled(Selection::both, productive), Selection::unproductive);
    EXPECT_EQ(OpenCloseCounts::toggled(Selection::both, unproductive), Selection::productive);
    EXPECT_EQ(fromRawValue<Selection>("both"), Selection::both);
    EXPECT_EQ(fromRawValue<Selection>("Both"), std::nullopt);
}

TEST_F(OpenCloseCountsTest, HoursCountTheDaysChanges)
{
    const std::vector<Change> changes { change(dayStart, opened), change(at(9, 10), opened), change(at(9, 50), closedStatus),
        change(dayEnd, opened), change(dayStart.adding(-1), closedStatus) };
    const auto hours = OpenCloseCounts::hours(changes, dayStart, calendar);
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(hours[0], (Hour { 0, 1, 0 }));
    EXPECT_EQ(hours[9], (Hour { 9, 1, 1 }));
    int total = 0;
    for (const Hour& hour : hours)
        total += hour.opened + hour.closed;
    EXPECT_EQ(total, 3);
    EXPECT_EQ(OpenCloseCounts::hours({}, dayStart, calendar)[23], (Hour { 23, 0, 0 }));
}

TEST_F(OpenCloseCountsTest, RepeatedHourCountsTwiceIntoOneEntry)
{
    const Date autumn = clock(2026, 11, 1);
    const Date firstOne = clock(2026, 11, 1, 1, 30);
    const std::vector<Change> changes { change(firstOne, opened), change(firstOne.adding(3600), closedStatus),
        change(clock(2026, 11, 1, 23, 30), opened) };
    const auto hours = OpenCloseCounts::hours(changes, autumn, calendar);
    EXPECT_EQ(hours[1], (Hour { 1, 1, 1 }));
    EXPECT_EQ(hours[23], (Hour { 23, 1, 0 })); // the 25-hour day reaches its last hour
}

TEST_F(OpenCloseCountsTest, SegmentsStackOpeningsUpAndClosingsDown)
{
    const std::vector<Change> changes { change(at(9), opened), change(at(9, 1), opened),
        change(at(9, 2), opened, unproductive), change(at(9, 3), opened, unproductive), change(at(9, 4), opened, unproductive),
        change(at(14), closedStatus), change(at(14, 5), closedStatus, unproductive),
        change(at(14, 6), closedStatus, unproductive), change(at(14, 7), opened) };
    const auto groups = OpenCloseCounts::hoursByProductivity(changes, Selection::both, dayStart, calendar);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].productivity, productive);
    EXPECT_THAT(OpenCloseCounts::segments(groups),
        ElementsAre(Segment { 9, productive, opened, 0, 2 }, Segment { 9, unproductive, opened, 2, 5 },
            Segment { 14, productive, opened, 0, 1 }, Segment { 14, productive, closedStatus, 0, -1 },
            Segment { 14, unproductive, closedStatus, -1, -3 }));
    EXPECT_EQ((Segment { 14, productive, opened, 0, 1 }).id(), "14-productive-open");
    EXPECT_EQ((Segment { 9, unproductive, closedStatus, 0, -1 }).id(), "9-unproductive-closed");

    const auto onlyUnproductive = OpenCloseCounts::hoursByProductivity(changes, Selection::unproductive, dayStart, calendar);
    EXPECT_THAT(OpenCloseCounts::segments(onlyUnproductive),
        ElementsAre(Segment { 9, unproductive, opened, 0, 3 }, Segment { 14, unproductive, closedStatus, 0, -2 }));
}

TEST_F(OpenCloseCountsTest, AxisTops)
{
    const std::vector<std::pair<std::vector<int>, int>> counts { { {}, 2 }, { { 0 }, 2 }, { { 1 }, 2 }, { { 2 }, 2 },
        { { 3 }, 4 }, { { 4, 1 }, 4 }, { { 5 }, 6 } };
    for (const auto& [values, top] : counts)
        EXPECT_EQ(OpenCloseCounts::countAxisTop(values), top) << testing::PrintToString(values);

    EXPECT_EQ(OpenCloseCounts::cumulativeAxisTop({}), 2);
    for (const auto& [largest, top] : { std::pair { 0, 2 }, { 1, 2 }, { 2, 4 }, { 3, 4 }, { 4, 6 } }) {
        const std::vector<Point> points { { dayStart, 0, 0 }, { at(9), 1, largest } };
        EXPECT_EQ(OpenCloseCounts::cumulativeAxisTop(points), top) << largest;
    }
}

TEST_F(OpenCloseCountsTest, CumulativePointsRunOnToTheEnd)
{
    const Date now = at(12);
    EXPECT_THAT(OpenCloseCounts::cumulativePoints({}, dayStart, dayEnd, dayEnd),
        ElementsAre(Point { dayStart, 0, 0 }, Point { dayEnd, 0, 0 }));
    EXPECT_THAT(OpenCloseCounts::cumulativePoints({}, dayStart, dayEnd, dayStart.adding(-10)),
        ElementsAre(Point { dayStart, 0, 0 }));

    const std::vector<Change> changes { change(dayStart, opened), change(at(9), opened), change(at(9), closedStatus),
        change(at(10), closedStatus), change(dayEnd, opened) };
    EXPECT_THAT(OpenCloseCounts::cumulativePoints(changes, dayStart, dayEnd, now),
        ElementsAre(Point { dayStart, 1, 0 }, Point { at(9), 2, 1 }, Point { at(10), 2, 2 }, Point { now, 2, 2 }));
}

TEST_F(OpenCloseCountsTest, AllLinesEndAtTheSameMoment)
{
    const Date now = at(12);
    const std::vector<Change> changes { change(at(9), opened), change(at(13), closedStatus, unproductive) };
    const auto series = OpenCloseCounts::cumulativeSeries(changes, Selection::both, dayStart, dayEnd, now);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_THAT(series[0].points, ElementsAre(Point { dayStart, 0, 0 }, Point { at(9), 1, 0 }, Point { at(13), 1, 0 }));
    EXPECT_THAT(series[1].points, ElementsAre(Point { dayStart, 0, 0 }, Point { at(13), 0, 1 }));

    const auto productiveOnly = OpenCloseCounts::cumulativeSeries(changes, Selection::productive, dayStart, dayEnd, now);
    ASSERT_EQ(productiveOnly.size(), 1u);
    EXPECT_EQ(productiveOnly[0].points.back(), (Point { now, 1, 0 }));

    const std::vector<Point> points = series[0].points;
    EXPECT_EQ(OpenCloseCounts::point(dayStart.adding(-1), points), std::nullopt);
    EXPECT_EQ(OpenCloseCounts::point(at(9), points), (Point { at(9), 1, 0 }));
    EXPECT_EQ(OpenCloseCounts::point(at(11), points), (Point { at(9), 1, 0 }));
    EXPECT_EQ(OpenCloseCounts::point(at(20), points), (Point { at(13), 1, 0 }));
}

// The day loader's query, run on a real store file.
TEST_F(OpenCloseCountsTest, ChangesQueryLoadsTheDaysChangesOfUnmergedContexts)
{
    test::TemporaryDirectory folder;
    SQLiteConnection store(folder / "quorvel.sqlite");
    DatabaseSchema::migrate(store);

    const auto seconds = [](Date date) { return static_cast<std::int64_t>(date.secondsSince1970()); };
    const auto addContext = [&](std::int64_t id, const char* productivity, std::optional<std::int64_t> mergedInto) {
        // Inserted closed, so that no opening is recorded for them.
        store.run("INSERT INTO contexts (id, productivity, name, status, created_at, last_activity_at, prompt_version, "
                  "merged_into) VALUES (?, ?, ?, 'closed', ?, ?, 1, ?)",
            { id, std::string(productivity), std::string("context"), seconds(dayStart), seconds(dayStart),
                mergedInto ? SQLiteConnection::Value(*mergedInto) : SQLiteConnection::Value(nullptr) });
    };
    addContext(1, "productive", std::nullopt);
    addContext(2, "unproductive", std::nullopt);
    addContext(3, "productive", 1);
    addContext(4, "sometimes", std::nullopt);
    const auto addChange = [&](std::int64_t id, std::int64_t context, const char* status, Date time) {
        store.run("INSERT INTO context_status_changes (id, context_id, status, changed_at) VALUES (?, ?, ?, ?)",
            { id, context, std::string(status), seconds(time) });
    };
    addChange(1, 1, "closed", dayStart.adding(-1));
    addChange(2, 2, "open", at(10));
    addChange(3, 1, "open", at(10)); // same moment, later row
    addChange(4, 1, "open", dayStart);
    addChange(5, 3, "closed", at(11)); // merged away
    addChange(6, 2, "paused", at(12)); // not a status
    addChange(7, 4, "open", at(12)); // not a productivity
    addChange(8, 1, "closed", at(13));
    addChange(9, 2, "closed", dayEnd);

    const auto rows = store.query(OpenCloseCounts::changesQuery, { seconds(dayStart), seconds(dayEnd) },
        [](const SQLiteConnection::Row& row) {
            const auto status = fromRawValue<ContextStatus>(row.string(1));
            const auto productivity = fromRawValue<ContextProductivity>(row.string(2));
            return status && productivity
                ? std::optional<Change>(Change { row.date(0), *status, *productivity, row.optionalInt64(3) })
                : std::nullopt;
        });
    std::vector<Change> changes;
    for (const auto& row : rows) {
        if (row)
            changes.push_back(*row);
    }
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_THAT(changes,
        ElementsAre(Change { dayStart, opened, productive, 1 }, Change { at(10), opened, unproductive, 2 },
            Change { at(10), opened, productive, 1 }, Change { at(13), closedStatus, productive, 1 }));
}

} // namespace
} // namespace quorvel

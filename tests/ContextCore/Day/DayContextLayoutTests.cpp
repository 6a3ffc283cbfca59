#include "ContextCore/Day/DayContextLayout.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using Layout = DayContextLayout;
using AppSiteUsage::Item;
using DayTreemap::GroupKey;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// A day in New York: context 1 (productive, project 9) works from 9:00, is closed at 10:00 and
// comes back at 11:00; context 2 (unproductive) and context 8 (not loaded) work in the morning,
// context 4 (unproductive) for ten seconds at noon; after the analysis quick judgments give
// time to context 3 and context 1.
class DayContextLayoutTest : public testing::Test {
protected:
    DayContextLayoutTest()
    {
        snapshot.contexts = { { 1, context(1, ContextProductivity::productive, 9) },
            { 2, context(2, ContextProductivity::unproductive) }, { 3, context(3, ContextProductivity::productive) },
            { 4, context(4, ContextProductivity::unproductive) }, { 6, context(6, ContextProductivity::productive) } };
        snapshot.activities = {
            activity(101, at(9), at(9, 10), 1, 501),
            activity(102, at(9, 10, 20), at(9, 20), 1, 501), // 20 s after the one before
            activity(103, at(9, 20, 40), at(9, 30), 1, 502), // 40 s after
            activity(105, at(9, 30), at(9, 40), 2, std::nullopt),
            activity(108, at(9, 45), at(9, 46), 8, std::nullopt),
            activity(106, at(10), at(10, 5), std::nullopt, std::nullopt),
            activity(104, at(11), at(11, 10), 1, 501),
            activity(107, at(12), at(12, 0, 10), 4, std::nullopt),
        };
        snapshot.statusChanges = { { at(10), ContextStatus::closed, ContextProductivity::productive, 1 },
            { at(10, 30), ContextStatus::closed, ContextProductivity::unproductive, 2 },
            { at(10, 40), ContextStatus::open, ContextProductivity::productive, 1 } };
        for (Date time = at(8, 55); time <= at(12, 30); time = time.adding(60)) {
            if (time >= at(11) && time < at(12))
                snapshot.frames.push_back({ time, 20, { 70 } });
            else
                snapshot.frames.push_back({ time, time < at(10) ? 10 : 30, {} });
        }
        snapshot.judgments = { { at(12, 10), 3 }, { at(12, 20), 1 } };
        snapshot.analyzedUntil = at(12, 0, 10);
        snapshot.latestFrame = at(12, 30);
    }

    Date at(int hour, int minute = 0, double second = 0) const { return clock(2026, 3, 5, hour, minute, second); }
    double x(Date date) const { return Layout::x(date, dayStart, dayEnd); }
    Layout layout() const { return Layout(snapshot, dayStart, dayEnd, clock.calendar()); }

    static ContextRecord context(
        std::int64_t id, ContextProductivity productivity, std::optional<std::int64_t> project = std::nullopt)
    {
        ContextRecord record;
        record.id = id;
        record.name = "Context " + std::to_string(id);
        record.productivity = productivity;
        record.projectID = project;
        return record;
    }

    static ActivityRecord activity(std::int64_t id, Date start, Date end, std::optional<std::int64_t> contextID,
        std::optional<std::int64_t> sessionID)
    {
        ActivityRecord record;
        record.id = id;
        record.start = start;
        record.end = end;
        record.contextID = contextID;
        record.sessionID = sessionID;
        return record;
    }

    test::WallClock clock { "America/New_York" };
    const Date dayStart = clock(2026, 3, 5);
    const Date dayEnd = clock(2026, 3, 6);
    DaySnapshot snapshot;
};

TEST_F(DayContextLayoutTest, RowsPeriodsBarsAndChips)
{
    const Layout day = layout();
    ASSERT_EQ(day.rows.size(), 5u);
    EXPECT_EQ(day.rows[0].contextID, 1);
    EXPECT_EQ(day.rows[1].contextID, 2);
    EXPECT_EQ(day.rows[2].contextID, 8);
    EXPECT_EQ(day.rows[3].contextID, 4);
    EXPECT_EQ(day.rows[4].contextID, 3);

    // Closed at 10:00 between its activities: two periods, "1-0" and "1-1".
    const Layout::Row& first = day.rows[0];
    ASSERT_EQ(first.periods.size(), 2u);
    const Layout::Period& morning = first.periods[0];
    EXPECT_EQ(morning.id, "1-0");
    EXPECT_EQ(morning.startX, 1080);
    EXPECT_EQ(morning.endX, 1140);
    // 20 s apart (0.67 units) the bars join; 40 s apart (1.33 units) they do not.
    EXPECT_THAT(morning.bars, ElementsAre(Layout::Bar { 1080, 1120, 1 }, Layout::Bar { x(at(9, 20, 40)), 1140, 1 }));
    EXPECT_THAT(morning.chips,
        ElementsAre(Layout::Chip { "1-0-501", 501, 1080, 1120 }, Layout::Chip { "1-0-502", 502, x(at(9, 20, 40)), 1140 }));
    EXPECT_EQ(first.periods[1], (Layout::Period { "1-1", 1320, 1340, { { 1320, 1340, 1 } }, { { "1-1-501", 501, 1320, 1340 } } }));
    EXPECT_EQ(first.lastEnd, at(12, 30)); // raised by its provisional piece

    // An activity of ten seconds still makes a period one minute wide.
    EXPECT_EQ(day.rows[3].periods,
        (std::vector<Layout::Period> { { "4-0", 1440, 1442, { { 1440, x(at(12, 0, 10)), 4 } }, {} } }));
    // A context with only provisional time has no periods.
    EXPECT_THAT(day.rows[4].periods, IsEmpty());
    EXPECT_EQ(day.rows[4].lastEnd, at(12, 20));
    EXPECT_EQ(day.rows[2].lastEnd, at(9, 46));
}

TEST_F(DayContextLayoutTest, MarksProvisionalTimeAndColours)
{
    const Layout day = layout();
    ASSERT_EQ(day.activity.size(), snapshot.activities.size());
    EXPECT_EQ(day.activity[5], (Layout::Mark { 106, 1200, 1210, std::nullopt }));
    EXPECT_THAT(day.provisionalActivity,
        ElementsAre(Layout::ProvisionalMark { "p0", 1460, 1480, 3 }, Layout::ProvisionalMark { "p1", 1480, 1500, 1 }));
    EXPECT_THAT(day.rows[0].provisional, ElementsAre(day.provisionalActivity[1]));
    EXPECT_THAT(day.rows[4].provisional, ElementsAre(day.provisionalActivity[0]));
    EXPECT_THAT(day.provisionalSeconds, ElementsAre(Pair(1, 600), Pair(3, 600)));

    // Productive rows (8 has no record) from the front of the palette, unproductive from the back.
    EXPECT_THAT(day.colors, ElementsAre(Pair(1, 0), Pair(2, 5), Pair(3, 2), Pair(4, 4), Pair(8, 1)));
    // Only the day's contexts stay in the snapshot.
    std::vector<std::int64_t> kept;
    for (const auto& [id, record] : day.snapshot.contexts)
        kept.push_back(id);
    EXPECT_THAT(kept, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(day.recorded, (std::vector<DateInterval> { { at(8, 55), at(12, 30) } }));
    EXPECT_EQ(day.recordedTotalSeconds(), 3 * 3600 + 35 * 60);
}

TEST_F(DayContextLayoutTest, TreemapHourlyUsageAndAppSiteSeconds)
{
    const Layout day = layout();
    ASSERT_EQ(day.treemapGroups.size(), 4u);
    EXPECT_EQ(day.treemapGroups[0].key, GroupKey::project(9));
    EXPECT_EQ(day.treemapGroups[0].seconds(), 600 + 580 + 560 + 600 + 600);
    EXPECT_EQ(day.treemapGroups[0].entries[0].topItem, Item::app(10));
    EXPECT_EQ(day.treemapGroups[1].key, GroupKey::noProjectUnproductive());
    EXPECT_EQ(day.treemapGroups[1].seconds(), 610);
    EXPECT_EQ(day.treemapGroups[2].key, GroupKey::noProject());
    EXPECT_EQ(day.treemapGroups[2].entries[0].contextID, 3);
    EXPECT_EQ(day.treemapGroups[3].key, GroupKey::other());
    EXPECT_EQ(day.treemapGroups[3].seconds(), 300); // context 8's minute is in no group

    ASSERT_EQ(day.hourlyUsage.size(), 24u);
    EXPECT_EQ(day.hourlyUsage[9].productive, 600 + 580 + 560);
    EXPECT_EQ(day.hourlyUsage[9].unproductive, 600);
    EXPECT_EQ(day.hourlyUsage[12].productive, 1200);
    EXPECT_EQ(day.workSpans.size(), 8u);

    EXPECT_THAT(day.activityUsage.at(101), ElementsAre(AppSiteUsage::Entry { Item::app(10), 600, at(9) }));
    EXPECT_THAT(day.activityUsage.at(104), ElementsAre(AppSiteUsage::Entry { Item::host(70), 600, at(11) }));
    // Frames come each whole minute: of 09:10:20 to 09:20 the frames from 09:11 count.
    EXPECT_THAT(day.sessionUsage.at(501),
        ElementsAre(AppSiteUsage::Entry { Item::app(10), 600 + 540, at(9) },
            AppSiteUsage::Entry { Item::host(70), 600, at(11) }));
    EXPECT_THAT(day.contextUsage.at(1),
        ElementsAre(AppSiteUsage::Entry { Item::app(10), 600 + 540 + 540, at(9) },
            AppSiteUsage::Entry { Item::host(70), 600, at(11) }));
    EXPECT_EQ(day.sessionUsage.size(), 2u);
    EXPECT_FALSE(day.contextUsage.contains(3));
}

TEST_F(DayContextLayoutTest, PrecomputedActivityUsageIsTakenAsItIs)
{
    const std::vector<AppSiteUsage::Entry> only { { Item::app(99), 42, at(9) } };
    snapshot.activityAppSites = std::map<std::int64_t, std::vector<AppSiteUsage::Entry>> { { 101, only } };
    const Layout day = layout();
    EXPECT_EQ(day.activityUsage, *snapshot.activityAppSites);
    EXPECT_EQ(day.sessionUsage.at(501), only);
    EXPECT_EQ(day.contextUsage.at(1), only);
    EXPECT_THAT(day.contextUsage.at(2), IsEmpty());
}

TEST_F(DayContextLayoutTest, RecordedSecondsOfActivities)
{
    const Layout day = layout();
    EXPECT_EQ(day.recordedSeconds(std::vector<ActivityRecord> { snapshot.activities[0] }), 600);
    const std::vector<ActivityRecord> others { activity(1, at(12, 20), at(12, 40), 1, std::nullopt), // half recorded
        activity(2, clock(2026, 3, 4, 9), clock(2026, 3, 4, 10), 1, std::nullopt), // another day
        activity(3, at(10), at(9), 1, std::nullopt) };
    EXPECT_EQ(day.recordedSeconds(others), 600);
    EXPECT_EQ(day.recordedSeconds(std::vector<ActivityRecord> { others[0], others[0] }), 1200);
}

TEST_F(DayContextLayoutTest, AddingRowsForOpenContexts)
{
    const Layout day = layout();
    const Layout same = day.addingRows(std::vector<ContextRecord> { snapshot.contexts.at(1) });
    EXPECT_EQ(same.rows, day.rows);
    EXPECT_EQ(same.colors, day.colors);

    ContextRecord recent = context(20, ContextProductivity::productive);
    recent.lastActivityAt = at(15);
    ContextRecord older = context(21, ContextProductivity::unproductive);
    older.lastActivityAt = at(14);
    const Layout added = day.addingRows(std::vector<ContextRecord> { snapshot.contexts.at(1), recent, older, recent });
    ASSERT_EQ(added.rows.size(), 7u);
    EXPECT_EQ(added.rows[5], (Layout::Row { 21, {}, {}, std::nullopt }));
    EXPECT_EQ(added.rows[6].contextID, 20);
    EXPECT_EQ(added.colors.at(21), 3);
    EXPECT_EQ(added.colors.at(20), 3);
    EXPECT_EQ(added.snapshot.contexts.at(20), recent);
    EXPECT_EQ(added.treemapGroups, day.treemapGroups);
    EXPECT_EQ(day.rows.size(), 5u);
}

TEST_F(DayContextLayoutTest, EmptyDays)
{
    const Layout empty;
    EXPECT_EQ(empty.dayStart, Date::distantPast());
    EXPECT_EQ(empty.dayEnd, Date::distantFuture());
    EXPECT_TRUE(empty.rows.empty() && empty.hourlyUsage.empty() && empty.treemapGroups.empty());
    EXPECT_TRUE(empty.snapshot.contexts.empty() && !empty.snapshot.latestFrame && !empty.snapshot.activityAppSites);
    EXPECT_EQ(empty.recordedTotalSeconds(), 0);

    const Layout nothing(DaySnapshot(), dayStart, dayEnd, clock.calendar());
    EXPECT_TRUE(nothing.rows.empty());
    EXPECT_TRUE(nothing.treemapGroups.empty());
    EXPECT_EQ(nothing.hourlyUsage.size(), 24u);

    DaySnapshot unassigned;
    unassigned.recordedIntervals = std::vector<DateInterval> { { at(9), at(10) } };
    unassigned.activities = { activity(1, at(9), at(9, 30), std::nullopt, std::nullopt) };
    const Layout loose(unassigned, dayStart, dayEnd, clock.calendar());
    ASSERT_EQ(loose.treemapGroups.size(), 1u);
    EXPECT_EQ(loose.treemapGroups[0].key, GroupKey::other());
    EXPECT_EQ(loose.treemapGroups[0].seconds(), 1800);
}

// On the day the clocks go back every layer uses the same elapsed-time axis: the day is 3000
// units wide, hour 1 has two lines, and 03:00 lies four hours (480 units) after midnight.
TEST(DayContextLayoutClockChangeTest, OneAxisForEveryLayer)
{
    const test::WallClock clock("America/New_York");
    const AppCalendar& calendar = clock.calendar();
    const Date start = clock(2026, 11, 1);
    const Date end = calendar.adding(AppCalendar::Component::day, 1, start);
    EXPECT_EQ(Layout::x(end, start, end), 3000);

    const auto lines = Layout::hourLines(start, calendar);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[1], (Layout::HourLine { 1, 120 }));
    EXPECT_EQ(lines[2], (Layout::HourLine { 1, 240 }));
    EXPECT_EQ(lines[4], (Layout::HourLine { 3, 480 }));

    DaySnapshot snapshot;
    ContextRecord record;
    record.id = 1;
    snapshot.contexts = { { 1, record } };
    ActivityRecord work;
    work.id = 1;
    work.start = clock(2026, 11, 1, 3);
    work.end = clock(2026, 11, 1, 4);
    work.contextID = 1;
    snapshot.activities = { work };
    snapshot.recordedIntervals = std::vector<DateInterval> { { start, end } };
    const Layout day(snapshot, start, end, calendar);
    EXPECT_EQ(day.rows[0].periods[0].startX, lines[4].x);
    EXPECT_EQ(day.rows[0].periods[0].endX, lines[5].x);
    EXPECT_EQ(day.hourlyUsage[3].productive, 3600);
}

struct HourLineDay {
    const char* zone;
    int year, month, day;
    std::size_t count;
    std::vector<Layout::HourLine> firstLines;
};

void PrintTo(const HourLineDay& day, std::ostream* out)
{
    *out << day.zone << " " << day.year << "-" << day.month << "-" << day.day;
}

class DayContextLayoutHourLineTest : public testing::TestWithParam<HourLineDay> { };

// A line stands where the clock shows a whole hour, or where it jumps over one: a skipped 02:00
// is drawn at the first instant after the gap.
TEST_P(DayContextLayoutHourLineTest, LinesStandWhereTheClockShowsEachHour)
{
    const HourLineDay& day = GetParam();
    const test::WallClock clock(day.zone);
    const auto lines = Layout::hourLines(clock(day.year, day.month, day.day), clock.calendar());
    EXPECT_EQ(lines.size(), day.count);
    ASSERT_GE(lines.size(), day.firstLines.size());
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(day.firstLines.size())),
        day.firstLines);
}

INSTANTIATE_TEST_SUITE_P(Days, DayContextLayoutHourLineTest,
    testing::Values(HourLineDay { "America/New_York", 2026, 3, 8, 23, { { 0, 0 }, { 1, 120 }, { 3, 240 } } },
        HourLineDay { "America/New_York", 2026, 11, 1, 25, { { 0, 0 }, { 1, 120 }, { 1, 240 }, { 2, 360 } } },
        // 02:00 goes back to 01:30: hour 1 is 90 minutes (180 units) wide.
        HourLineDay { "Australia/Lord_Howe", 2026, 4, 5, 24, { { 0, 0 }, { 1, 120 }, { 2, 300 }, { 3, 420 } } },
        // 02:00 goes forward to 02:30: hour 2 starts at 02:30, an hour after 01:00, and lasts
        // 30 minutes.
        HourLineDay {
            "Australia/Lord_Howe", 2026, 10, 4, 24, { { 0, 0 }, { 1, 120 }, { 2, 240 }, { 3, 300 }, { 4, 420 } } }));

} // namespace
} // namespace quorvel

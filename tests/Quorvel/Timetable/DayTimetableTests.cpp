#include "Quorvel/Timetable/DayTimetable.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Quorvel/MainWindow/AwayTracker.hpp"
#include "tests/Quorvel/Timetable/TimetableFixture.hpp"

namespace quorvel {
namespace {

using test::LayoutBuilder;
using test::TimetableFixture;

class DayTimetableTest : public TimetableFixture, public testing::Test {
protected:
    DayTimetableTest()
        : TimetableFixture(test::WallClock("America/New_York")(2026, 3, 11, 13, 30))
    {
    }
};

TEST_F(DayTimetableTest, ScrollsNowIntoTheMiddleOfTheVisibleTimeArea)
{
    auto table = timetable();
    std::vector<Point> scrolls;
    table->viewport().scrollRequest = [&](Point point) { scrolls.push_back(point); };
    EXPECT_EQ(table->scrollToNow(), std::nullopt); // not laid out yet

    table->setNameColumnWidth(240);
    table->viewportResized(1200, 760); // following now: the new width scrolls
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].x, 24 + 1620 - 480);
    EXPECT_EQ(table->scrollToNow(), 1164);

    // With a selection the inspector's width is not visible.
    table->setReservedTrailingWidth(300);
    table->select(1);
    EXPECT_EQ(table->scrollToNow(), 24 + 1620 - 330);
    EXPECT_EQ(table->contentSize().width, 240 + 24 + 2880 + 300);
}

TEST_F(DayTimetableTest, ClampsTheScrollAtBothEndsOfTheDay)
{
    auto table = timetable();
    table->viewportResized(1200, 760);
    clock->advance(10.5 * 3600); // 00:00 next day
    EXPECT_EQ(table->scrollToNow(), 0);
    clock->advance(23.9 * 3600);
    EXPECT_EQ(table->scrollToNow(), 240 + 2904 - 1200);
}

TEST_F(DayTimetableTest, FollowsNowUntilTheUserScrolls)
{
    auto table = timetable();
    int scrolls = 0;
    // The area scrolls where it is asked to.
    table->viewport().scrollRequest = [&](Point point) {
        ++scrolls;
        table->viewport().updateOrigin(point);
    };
    table->viewportResized(1200, 760);
    table->requestFollow();
    EXPECT_EQ(scrolls, 2);

    table->userScrolled();
    EXPECT_FALSE(table->followsNow());
    table->requestFollow();
    table->viewportResized(1000, 760);
    EXPECT_EQ(scrolls, 2);

    table->setActive(false);
    table->requestNow(); // ignored while the statistics are shown
    EXPECT_EQ(scrolls, 2);
    table->setActive(true);
    table->requestNow();
    EXPECT_EQ(scrolls, 3);
    EXPECT_FALSE(table->followsNow());

    // Back from being away: now at once, then followed again.
    center->post(AwayTracker::didReturnNotification);
    context.poll();
    context.restart();
    EXPECT_TRUE(table->followsNow());
    EXPECT_EQ(scrolls, 4);
    table->setNameColumnWidth(200);
    EXPECT_EQ(scrolls, 5);
}

TEST_F(DayTimetableTest, FindsTheContextUnderAPoint)
{
    auto table = timetable();
    LayoutBuilder builder;
    builder.context(1).period(100, 200);
    table->setLayout(builder.layout);
    table->setOpenContexts({ builder.layout.snapshot.contexts.at(1) });
    table->viewportResized(1200, 760);
    const double top = table->topHeight();
    EXPECT_EQ(top, 51);
    const double rowTop = top + 46; // under the open header and the productive subheader

    const struct {
        Point point;
        std::optional<std::int64_t> context;
    } cases[] = {
        { { 240 + 24 + 150, 10 }, std::nullopt }, // the header
        { { 240 + 24 + 150, rowTop + 10 }, 1 },
        { { 240 + 24 + 300, rowTop + 10 }, std::nullopt }, // off the bars
        { { 20, rowTop + 10 }, 1 }, // the name
        { { 5, rowTop + 10 }, std::nullopt },
        { { 236, rowTop + 10 }, std::nullopt }, // the resize handle
        { { 240 + 24 + 150, rowTop + 72 }, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(table->contextID(c.point), c.context) << c.point.x << ", " << c.point.y;

    // Scrolled down, the header covers the first row.
    table->viewport().updateOrigin({ 0, 60 });
    EXPECT_EQ(table->contextID({ 20, rowTop + 10 }), std::nullopt);
}

TEST_F(DayTimetableTest, FillsTheVisibleHeight)
{
    auto table = timetable();
    table->viewportResized(1200, 760);
    EXPECT_EQ(table->rowsHeight(), 760 - 51);
    table->setBottomInset(96);
    LayoutBuilder builder;
    std::vector<ContextRecord> open;
    for (int id = 1; id <= 12; ++id) {
        builder.context(id);
        open.push_back(builder.layout.snapshot.contexts.at(id));
    }
    table->setLayout(builder.layout);
    table->setOpenContexts(open);
    EXPECT_EQ(table->rowsHeight(), 26 + 20 + 12 * 72 + 96);
}

TEST_F(DayTimetableTest, RevealsAClosedContextOnceSelected)
{
    auto table = timetable();
    LayoutBuilder builder;
    builder.context(1).context(2);
    table->setLayout(builder.layout);
    table->setOpenContexts({ builder.layout.snapshot.contexts.at(1) });
    EXPECT_FALSE(table->isClosedGroupExpanded());

    table->reveal({ 2, 1 });
    EXPECT_FALSE(table->isClosedGroupExpanded()); // not selected yet
    table->select(2);
    EXPECT_TRUE(table->isClosedGroupExpanded());

    table->toggleClosedGroup();
    table->reveal({ 2, 2 });
    EXPECT_TRUE(table->isClosedGroupExpanded());

    // Selecting something else drops the request.
    table->toggleClosedGroup();
    table->select(1);
    table->reveal({ 2, 3 });
    table->select(3);
    table->select(2);
    EXPECT_FALSE(table->isClosedGroupExpanded());
}

TEST_F(DayTimetableTest, CollapsesTheClosedGroupAtMidnightWhileTheDateStays)
{
    auto table = timetable();
    const Date shown = table->date();
    const auto runFor = [this](double seconds) {
        clock->advance(seconds);
        context.poll();
        context.restart();
    };
    table->toggleClosedGroup();
    runFor(10 * 3600 + 29 * 60); // 23:59
    EXPECT_TRUE(table->isClosedGroupExpanded());
    runFor(61); // just past midnight
    EXPECT_FALSE(table->isClosedGroupExpanded());
    EXPECT_EQ(table->date(), shown);

    // The next midnight too; handing in the same day again changes nothing.
    table->toggleClosedGroup();
    table->setDate(shown);
    EXPECT_TRUE(table->isClosedGroupExpanded());
    runFor(24 * 3600);
    EXPECT_FALSE(table->isClosedGroupExpanded());
}

TEST_F(DayTimetableTest, AClickOnTheClosedGroupsHeaderIsRecordedAndTogglesTheGroup)
{
    auto table = timetable();
    table->clickClosedGroupHeader();
    EXPECT_TRUE(table->isClosedGroupExpanded());
    table->clickClosedGroupHeader();
    EXPECT_FALSE(table->isClosedGroupExpanded());
    EXPECT_EQ(clicks, (std::vector<UsageEvent::Control>(2, UsageEvent::Control::timelineClosedGroupToggle)));
}

TEST_F(DayTimetableTest, RemembersRowOrders)
{
    auto table = timetable();
    EXPECT_EQ(table->openRowOrder(), ContextRowOrder::recent);
    EXPECT_EQ(table->closedRowOrder(), ContextRowOrder::recent);
    table->setDate(wall(2026, 3, 10, 12));
    EXPECT_EQ(table->closedRowOrder(), ContextRowOrder::firstStarted);
    table->setClosedRowOrder(ContextRowOrder::recent);
    table->setOpenRowOrder(ContextRowOrder::firstStarted);
    EXPECT_EQ(timetable()->openRowOrder(), ContextRowOrder::firstStarted);
    EXPECT_EQ(defaults->string("contextClosedRowOrder"), "recent");
}

TEST_F(DayTimetableTest, DrawsTheNowMarkerOnlyOnToday)
{
    auto table = timetable();
    EXPECT_EQ(table->nowMarker(), (DayTimetable::NowMarker { 24 + 1620, "1:30" }));
    const auto marks = table->hourMarks();
    ASSERT_EQ(marks.size(), 25u);
    EXPECT_EQ(marks[0].x, 24);
    EXPECT_EQ(marks[13].x, 24 + 13 * 120);
    EXPECT_EQ(marks[13].label, (CalendarDates::HourLabelParts { "PM", "1" }));
    EXPECT_EQ(marks[24], (DayTimetable::HourMark { 2904, std::nullopt }));
    // The 1:30 badge, 40 wide with its ring, reaches 22 points to each side of its x: a label
    // of one o'clock, 60 to the left, is covered from 76 points wide on.
    EXPECT_FALSE(table->nowBadgeCovers(marks[13], 74, 40));
    EXPECT_TRUE(table->nowBadgeCovers(marks[13], 78, 40));
    EXPECT_FALSE(table->nowBadgeCovers(marks[24], 1000, 40)); // the day's end has no label
    table->setDate(wall(2026, 3, 10, 12));
    EXPECT_EQ(table->nowMarker(), std::nullopt);
    EXPECT_FALSE(table->nowBadgeCovers(marks[13], 1000, 40));
}

// A label is drawn only where it shows whole, between the pinned name column and the viewport's
// trailing edge, at whatever scroll position.
TEST_F(DayTimetableTest, AnHourLabelIsLeftOutWhereTheViewportWouldCutIt)
{
    auto table = timetable();
    table->setNameColumnWidth(240);
    table->viewportResized(1200, 760); // 960 of the time area show
    const auto marks = table->hourMarks();
    struct Case {
        double originX;
        int hour;
        double labelWidth;
        bool fits;
    };
    const std::vector<Case> cases {
        { 0, 1, 40, true }, // 144 ± 20 from 0 on
        { 124, 1, 40, true }, // its left edge just on the name column's
        { 125, 1, 40, false }, // a point under the name column: "AM" alone would show
        { 150, 1, 40, false },
        { 0, 7, 40, true }, // 864 ± 20
        { 0, 8, 40, false }, // 984 ± 20 reaches past 960
        { 150, 8, 40, true },
        { -50, 1, 40, true }, // an overscroll counts as 0
    };
    for (const auto& item : cases) {
        table->viewport().updateOrigin({ item.originX, 0 });
        EXPECT_EQ(table->hourLabelFits(marks[static_cast<std::size_t>(item.hour)], item.labelWidth), item.fits)
            << "origin " << item.originX << ", hour " << item.hour;
    }
    EXPECT_FALSE(table->hourLabelFits(marks[24], 0)); // the day's end has no label
}

// On the days the clocks change, bars, hour lines, events and the now marker share one axis.
class ClockChangeTimetableTest : public TimetableFixture, public testing::TestWithParam<int> {
protected:
    ClockChangeTimetableTest()
        : TimetableFixture(test::WallClock("Europe/Berlin")(2026, GetParam(), GetParam() == 3 ? 29 : 25, 3, 0),
              "Europe/Berlin")
    {
    }
    int day() const { return GetParam() == 3 ? 29 : 25; }
    Date at(int hour, int minute = 0, int dayOffset = 0) const { return wall(2026, GetParam(), day() + dayOffset, hour, minute); }
};

TEST_P(ClockChangeTimetableTest, OneAxisForEverything)
{
    const bool longDay = GetParam() == 10;
    auto table = timetable();
    EXPECT_EQ(table->axisWidth(), longDay ? 3000 : 2760);

    const auto marks = table->hourMarks();
    const CalendarDates::HourLabelParts two { "AM", "2" };
    const auto twos = std::count_if(marks.begin(), marks.end(), [&](const auto& mark) { return mark.label == two; });
    EXPECT_EQ(twos, longDay ? 2 : 0); // a repeated hour twice, a skipped one not at all
    EXPECT_EQ(marks.back().x, 24 + table->axisWidth());

    // A bar at 03:00 from the store's day.
    DaySnapshot snapshot;
    ContextRecord context;
    context.id = 1;
    snapshot.contexts[1] = context;
    ActivityRecord activity;
    activity.id = 10;
    activity.start = at(3);
    activity.end = at(3, 30);
    activity.contextID = 1;
    snapshot.activities.push_back(activity);
    table->setLayout(DayContextLayout(snapshot, table->dayStart(), table->dayEnd(), wall.calendar()));
    ASSERT_EQ(table->layout().rows.size(), 1u);
    const double barX = 24 + table->layout().rows[0].periods.at(0).bars.at(0).x0;
    const auto hourThree = std::find_if(marks.begin(), marks.end(),
        [](const auto& mark) { return mark.label == CalendarDates::HourLabelParts { "AM", "3" }; });
    ASSERT_NE(hourThree, marks.end());
    EXPECT_EQ(barX, hourThree->x);
    EXPECT_EQ(table->nowMarker()->x, hourThree->x);

    // An event over midnight ends at the day's end.
    const std::vector<CalendarEvent> events { { "e", "Late", at(23, 50), at(0, 20, 1) } };
    const auto blocks = CalendarEventLane::blocks(events, table->dayStart(), table->dayEnd());
    EXPECT_EQ(blocks[0].span.end, table->axisWidth() / 2);
    EXPECT_EQ(24 + blocks[0].frame().x, 24 + table->axisWidth() - 20);
}

INSTANTIATE_TEST_SUITE_P(Berlin2026, ClockChangeTimetableTest, testing::Values(3, 10));

} // namespace
} // namespace quorvel

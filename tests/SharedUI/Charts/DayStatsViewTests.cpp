// The statistics page as a model: what each card shows and carries in its header, where the
// open-contexts line ends and the week's average.
#include <gtest/gtest.h>

#include "SharedUI/Charts/DayStatsView.hpp"
#include "tests/SharedUI/Charts/ChartTestSupport.hpp"

namespace quorvel {
namespace {

using Body = DayStatsView::Body;
using Card = DayStatsView::Card;
using Selection = OpenCloseCounts::Selection;
using enum ContextProductivity;

class DayStatsViewTest : public testing::Test {
protected:
    // 14 March 2025 in New York, looked at on the 20th: a full past day.
    DayStatsView page() const
    {
        DayStatsView page;
        page.calendar = clock.calendar;
        page.date = clock(2025, 3, 14, 15);
        page.now = clock(2025, 3, 20, 9);
        page.isLoaded = true;
        return page;
    }
    static OpenContextAverage::Slot slot(double countSeconds, double seconds)
    {
        return OpenContextAverage::Slot::day({ countSeconds, seconds, std::nullopt });
    }
    // The week of the 14th (Sunday the 9th to Saturday the 15th).
    std::vector<Date> week() const
    {
        std::vector<Date> days;
        for (int day = 9; day <= 15; ++day)
            days.push_back(clock(2025, 3, day));
        return days;
    }

    const test::ChartClock clock { "America/New_York" };
};

TEST_F(DayStatsViewTest, AnEmptyDayShowsEmptyStatesAndNoLegends)
{
    auto empty = page();
    empty.hourlyUsage = { { 9, 0, 0 }, { 10, 0, 0 } }; // hours without seconds are no usage
    empty.openCounts = { { clock(2025, 3, 13, 22), { 5, 0 } } }; // only the counts in force at the start
    for (const Card card : { Card::openContexts, Card::hourly, Card::openClose, Card::cumulative, Card::dayShare, Card::contextTime }) {
        SCOPED_TRACE(static_cast<int>(card));
        EXPECT_EQ(empty.body(card), Body::empty);
        EXPECT_FALSE(empty.legend(card));
    }
    EXPECT_EQ(empty.body(Card::weekAverage), Body::blank); // no week loaded
    EXPECT_EQ(empty.emptyText(), "No records");
    EXPECT_EQ(empty.emptyOpacity(), 1);
    // Before the caller has loaded anything the empty states keep their place but show nothing.
    empty.isLoaded = false;
    EXPECT_EQ(empty.body(Card::openContexts), Body::empty);
    EXPECT_EQ(empty.emptyOpacity(), 0);
}

TEST_F(DayStatsViewTest, ADayWithWorkButNoCountOfItsOwnStartsWithTheCountInForce)
{
    auto day = page();
    day.openCounts = { { clock(2025, 3, 13, 22), { 6, 0 } } };
    day.lastFrame = clock(2025, 3, 14, 10);
    day.hourlyUsage = { { 9, 3600, 0 } };
    day.workSpans = { { clock(2025, 3, 14, 9), clock(2025, 3, 14, 10), false } };
    day.recorded = { { clock(2025, 3, 14, 9), clock(2025, 3, 14, 10) } };
    EXPECT_EQ(day.body(Card::openContexts), Body::chart);
    EXPECT_EQ(day.openContextChart().points(),
        (std::vector<OpenContextHistory::Point> { { clock(2025, 3, 14), 6 }, { clock(2025, 3, 14, 10), 6 } }));
    EXPECT_EQ(day.workSegments(),
        (std::vector<OpenContextHistory::WorkSegment> { { clock(2025, 3, 14, 9), clock(2025, 3, 14, 10), false } }));
}

TEST_F(DayStatsViewTest, CardsWithDataShowTheirChartsAndLegends)
{
    auto full = page();
    full.openCounts = { { clock(2025, 3, 14, 9), { 0, 0 } } }; // all zero still draws the chart
    full.hourlyUsage = { { 9, 0, 120 } };
    full.treemapGroups = { { DayTreemap::GroupKey::noProject(), { { 1, "Work", false, std::nullopt, 60, std::nullopt } } } };
    full.statusChanges = { { clock(2025, 3, 14, 9), ContextStatus::open, productive, 1 } };
    struct Case {
        Card card;
        std::vector<ColorToken> swatches; // of the legend's first items
    };
    const Case cases[] = {
        { Card::openContexts, { ColorToken::productiveSoft, ColorToken::unproductiveSoft } },
        { Card::hourly, { ColorToken::productive, ColorToken::unproductive } },
        { Card::contextTime, { ColorToken::productiveSoft, ColorToken::unproductiveSoft, ColorToken::neutralFill } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.card));
        EXPECT_EQ(full.body(test.card), Body::chart);
        const auto legend = full.legend(test.card);
        ASSERT_TRUE(legend);
        ASSERT_EQ(legend->size(), test.swatches.size());
        for (std::size_t index = 0; index < test.swatches.size(); ++index)
            EXPECT_EQ((*legend)[index].swatches.front().color, test.swatches[index]);
    }
    EXPECT_EQ(full.body(Card::dayShare), Body::chart);
    EXPECT_FALSE(full.legend(Card::dayShare));
    EXPECT_EQ(full.body(Card::openClose), Body::chart);
    EXPECT_TRUE(full.legend(Card::openClose));
    EXPECT_TRUE(full.hasToggles(Card::openClose) && full.wrapsAccessory(Card::cumulative));
    EXPECT_FALSE(full.hasToggles(Card::hourly) || full.wrapsAccessory(Card::openContexts));
}

TEST_F(DayStatsViewTest, EachOpenAndCloseCardFollowsItsOwnSelection)
{
    auto day = page();
    day.statusChanges = { { clock(2025, 3, 14, 9), ContextStatus::open, productive, 1 },
        { clock(2025, 3, 14, 11), ContextStatus::closed, productive, 1 } };
    struct Case {
        Selection openClose;
        Selection cumulative;
        Body openCloseBody;
        Body cumulativeBody;
    };
    const Case cases[] = {
        { Selection::unproductive, Selection::productive, Body::empty, Body::chart },
        { Selection::both, Selection::unproductive, Body::chart, Body::empty },
        { Selection::productive, Selection::both, Body::chart, Body::chart },
    };
    for (const Case& test : cases) {
        day.openCloseSelection = test.openClose;
        day.cumulativeSelection = test.cumulative;
        EXPECT_EQ(day.body(Card::openClose), test.openCloseBody);
        EXPECT_EQ(day.body(Card::cumulative), test.cumulativeBody);
        EXPECT_EQ(day.legend(Card::openClose).has_value(), test.openCloseBody == Body::chart);
        EXPECT_EQ(day.legend(Card::cumulative).has_value(), test.cumulativeBody == Body::chart);
        EXPECT_EQ(day.openCloseChart().selection, test.openClose);
        EXPECT_EQ(day.cumulativeChart().selection, test.cumulative);
    }
    // The legend lists the selection's swatches: both productivities after "both".
    day.openCloseSelection = Selection::both;
    EXPECT_EQ(day.legend(Card::openClose)->front().swatches.size(), 2u);
}

TEST_F(DayStatsViewTest, TheOpenContextsLineEndsAtNowTodayAndAtTheLastRecordBefore)
{
    const Date dayStart = clock(2025, 3, 14);
    const Date lastSecond = Date(clock(2025, 3, 15).secondsSince1970() - 1);
    struct Case {
        const char* name;
        Date now;
        std::optional<Date> lastFrame;
        std::vector<Date> records;
        Date end;
    };
    const Case cases[] = {
        { "today", clock(2025, 3, 14, 16, 20), clock(2025, 3, 14, 16), { clock(2025, 3, 14, 9) }, clock(2025, 3, 14, 16, 20) },
        { "last frame later", clock(2025, 3, 20), clock(2025, 3, 14, 18), { clock(2025, 3, 14, 9) }, clock(2025, 3, 14, 18) },
        { "last record later", clock(2025, 3, 20), clock(2025, 3, 14, 8), { clock(2025, 3, 14, 9), clock(2025, 3, 14, 19) }, clock(2025, 3, 14, 19) },
        { "frame after the day", clock(2025, 3, 20), clock(2025, 3, 15, 1), {}, lastSecond },
        { "neither", clock(2025, 3, 20), std::nullopt, {}, lastSecond },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto day = page();
        day.now = test.now;
        day.lastFrame = test.lastFrame;
        for (const Date time : test.records)
            day.openCounts.push_back({ time, { 1, 0 } });
        EXPECT_EQ(day.dayStart(), dayStart);
        EXPECT_EQ(day.chartEnd(), test.end);
        EXPECT_EQ(day.openContextChart().now, test.end);
        EXPECT_EQ(day.openContextChart().rangeEnd, clock(2025, 3, 15));
    }
}

TEST_F(DayStatsViewTest, DaysOfClockChangesLast23Or25Hours)
{
    auto spring = page();
    spring.date = clock(2025, 3, 9, 12);
    EXPECT_EQ(spring.dayEnd().secondsSince(spring.dayStart()), 23 * 3600);
    auto autumn = page();
    autumn.date = clock(2025, 11, 2, 12);
    EXPECT_EQ(autumn.dayEnd().secondsSince(autumn.dayStart()), 25 * 3600);
    EXPECT_EQ(autumn.dayTotalChart().dayLength, 25 * 3600);
}

TEST_F(DayStatsViewTest, TheWeekCardWaitsForItsWeekAndWeighsDaysByTime)
{
    auto day = page();
    // Not loaded yet, or still the week before: a blank area without a value.
    EXPECT_EQ(day.body(Card::weekAverage), Body::blank);
    day.weekDays = { clock(2025, 3, 2), clock(2025, 3, 3) };
    day.weekSlots = std::vector { slot(100, 10), slot(100, 10) };
    EXPECT_EQ(day.body(Card::weekAverage), Body::blank);
    EXPECT_FALSE(day.averageValue());

    // Its own week, measured: the time-weighted mean, not the mean of the days' means.
    day.weekDays = week();
    day.weekSlots = std::vector { OpenContextAverage::Slot::unknown(), slot(3600 * 4, 3600), slot(3600 * 1, 3600 * 3),
        OpenContextAverage::Slot::unknown(), OpenContextAverage::Slot::unknown(), slot(0, 0),
        OpenContextAverage::Slot::future() };
    EXPECT_EQ(day.body(Card::weekAverage), Body::chart);
    ASSERT_TRUE(day.weekAverage());
    EXPECT_DOUBLE_EQ(*day.weekAverage(), 5.0 / 4);
    EXPECT_EQ(day.dayAverageChart().selected, day.dayStart());

    // Measured days without time: the empty state and no value.
    day.weekSlots = std::vector(7, slot(0, 0));
    EXPECT_EQ(day.body(Card::weekAverage), Body::empty);
    EXPECT_FALSE(day.averageValue());
}

TEST_F(DayStatsViewTest, TheWeekAverageTurnsOrangeOnlyAboveTheBudgetAfterRounding)
{
    struct Case {
        double average;
        std::string text;
        bool overBudget;
    };
    const Case cases[] = { { 3.04, "3.0", false }, { 3.06, "3.1", true }, { 3, "3.0", false }, { 2.5, "2.5", false } };
    for (const Case& test : cases) {
        auto day = page();
        day.budget = 3;
        day.weekDays = week();
        day.weekSlots = std::vector { slot(test.average * 1000, 1000) };
        const auto value = day.averageValue();
        ASSERT_TRUE(value);
        EXPECT_EQ(value->label, "Week average");
        EXPECT_EQ(value->value, test.text);
        EXPECT_EQ(value->isOverBudget, test.overBudget) << test.average;
    }
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChartTestSupport.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Charts/DayCumulativeContextChart.hpp"
#include "SharedUI/Charts/DayOpenCloseChart.hpp"
#include "SharedUI/Charts/StatsProductivityChoice.hpp"
#include "SharedUI/Charts/StatsProductivityToggles.hpp"
#include "SharedUI/Charts/TimeScale.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using OpenCloseCounts::Change;
using OpenCloseCounts::Segment;
using Selection = OpenCloseCounts::Selection;
using testing::ElementsAre;
using testing::Pair;

using enum ContextProductivity;
constexpr auto opened = ContextStatus::open;
constexpr auto closed = ContextStatus::closed;

class OpenCloseChartTest : public testing::Test {
protected:
    test::ChartClock clock;
    Date at(int hour, int minute = 0) const { return clock(2026, 3, 5, hour, minute); }
    Date dayEnd() const { return clock(2026, 3, 6); }

    static Change change(Date time, ContextStatus status, ContextProductivity productivity = productive)
    {
        return { time, status, productivity, 1 };
    }
    DayOpenCloseChart hourly(std::vector<Change> changes, Selection selection = Selection::both) const
    {
        return { .changes = std::move(changes), .selection = selection, .dayStart = at(0), .dayEnd = dayEnd(),
            .calendar = clock.calendar };
    }
    DayCumulativeContextChart cumulative(std::vector<Change> changes, Date now, Selection selection = Selection::both) const
    {
        return { .changes = std::move(changes), .selection = selection, .dayStart = at(0), .dayEnd = dayEnd(),
            .now = now, .calendar = clock.calendar };
    }
    static std::vector<std::pair<int, std::string>> marks(const std::vector<AxisLabel>& labels, const ValueScale& scale)
    {
        std::vector<std::pair<int, std::string>> result;
        for (const auto& label : labels) {
            const double value = scale.lower + (scale.top + scale.height - label.position) / scale.height * (scale.upper - scale.lower);
            result.emplace_back(static_cast<int>(std::lround(value)), label.text);
        }
        return result;
    }
    static std::string text(const std::string& key, std::vector<LocalizedStringResource::Argument> arguments = {})
    {
        return localizedString(LocalizedStringResource(key, std::move(arguments)), AppLanguage::Resolved::english);
    }
};

TEST_F(OpenCloseChartTest, CountAxisRunsFromClosedBelowToOpenedAbove)
{
    const auto empty = hourly({});
    const auto drawing = empty.draw({ 600, 150 }, test::fixedWidth);
    EXPECT_THAT(marks(drawing.countLabels, { -2, 2, drawing.plot.y, drawing.plot.height }),
        ElementsAre(Pair(-2, "2"), Pair(-1, "1"), Pair(0, "0"), Pair(1, "1"), Pair(2, "2")));
    EXPECT_TRUE(drawing.bars.empty());

    struct Case {
        int openedInOneHour;
        int top;
    };
    for (const Case c : { Case { 1, 2 }, Case { 2, 2 }, Case { 3, 4 }, Case { 4, 4 }, Case { 5, 6 } }) {
        std::vector<Change> changes(static_cast<std::size_t>(c.openedInOneHour), change(at(9, 10), opened));
        EXPECT_EQ(hourly(changes).top(), c.top) << c.openedInOneHour;
    }

    std::vector<Change> busy(40, change(at(9, 10), opened));
    busy.push_back(change(at(11), closed));
    busy.push_back(change(at(12), closed));
    const auto uneven = hourly(busy);
    ASSERT_EQ(uneven.bottom(), 2);
    EXPECT_THAT(uneven.axisValues(), ElementsAre(-2, 0, 20, 40));
}

TEST_F(OpenCloseChartTest, PiecesStackProductiveNextToTheZeroLine)
{
    const auto chart = hourly({ change(at(9, 5), opened), change(at(9, 20), opened),
        change(at(9, 30), opened, unproductive), change(at(9, 40), closed) });
    EXPECT_THAT(chart.segments(),
        ElementsAre(Segment { 9, productive, opened, 0, 2 }, Segment { 9, productive, closed, 0, -1 },
            Segment { 9, unproductive, opened, 2, 3 }));
    const auto drawing = chart.draw({ 600, 150 }, test::fixedWidth);
    const TimeScale time { at(0), dayEnd(), drawing.plot.x, drawing.plot.width };
    const ValueScale counts { -2, 4, drawing.plot.y, drawing.plot.height };
    ASSERT_EQ(drawing.bars.size(), 3u);
    EXPECT_EQ(drawing.bars[0].fill, ColorToken::productive);
    EXPECT_EQ(drawing.bars[1].fill, ColorToken::productiveSoft);
    EXPECT_EQ(drawing.bars[2].fill, ColorToken::unproductive);
    EXPECT_DOUBLE_EQ(drawing.bars[0].frame.x, time.x(at(9, 3)));
    EXPECT_DOUBLE_EQ(drawing.bars[0].frame.maxX(), time.x(at(9, 57)));
    EXPECT_DOUBLE_EQ(drawing.bars[1].frame.y, counts.y(0));
    EXPECT_DOUBLE_EQ(drawing.bars[1].frame.maxY(), counts.y(-1));
    EXPECT_DOUBLE_EQ(drawing.bars[2].frame.y, counts.y(3));
}

TEST_F(OpenCloseChartTest, HoverShowsAnHoursCountsInOneLineOrRows)
{
    const std::vector<Change> changes { change(at(9, 5), opened), change(at(9, 30), closed),
        change(at(14, 10), closed, unproductive) };
    auto single = hourly(changes, Selection::productive);
    single.hover = at(9, 45);
    auto drawing = single.draw({ 600, 150 }, test::fixedWidth);
    ASSERT_TRUE(drawing.marker);
    EXPECT_TRUE(drawing.marker->capsule);
    EXPECT_EQ(drawing.marker->title, text("hourOClock24", { std::string("9") }) + " · "
            + text("openCloseSummary", { std::int64_t { 1 }, std::int64_t { 1 } }));
    const TimeScale time { at(0), dayEnd(), drawing.plot.x, drawing.plot.width };
    EXPECT_DOUBLE_EQ(drawing.marker->x, time.x(at(9, 30)));

    single.hover = at(14, 30); // only an unproductive change, not shown
    EXPECT_FALSE(single.draw({ 600, 150 }, test::fixedWidth).marker);
    single.hover = at(3);
    EXPECT_FALSE(single.draw({ 600, 150 }, test::fixedWidth).marker);
    single.hover.reset();
    single.previewHover = at(9, 1);
    EXPECT_TRUE(single.draw({ 600, 150 }, test::fixedWidth).marker);

    auto both = hourly(changes);
    both.hover = at(14, 59); // only closed, unproductive: still shown, productive row with zeros
    drawing = both.draw({ 600, 150 }, test::fixedWidth);
    ASSERT_TRUE(drawing.marker);
    EXPECT_FALSE(drawing.marker->capsule);
    EXPECT_EQ(drawing.marker->title, text("hourOClock24", { std::string("14") }));
    ASSERT_EQ(drawing.marker->rows.size(), 2u);
    EXPECT_EQ(drawing.marker->rows[0].productivity, productive);
    EXPECT_EQ(drawing.marker->rows[0].line, text("contextProductivityProductive") + " · "
            + text("openCloseSummary", { std::int64_t { 0 }, std::int64_t { 0 } }));
    EXPECT_EQ(drawing.marker->rows[1].productivity, unproductive);
    EXPECT_GE(drawing.marker->chip.y, 0);
    EXPECT_GT(drawing.marker->chip.height, 3 * ChartFrame::lineHeight(TextStyle::caption2Semibold));
}

TEST_F(OpenCloseChartTest, RepeatedHourCountsBothPassesAtItsFirstStart)
{
    const test::ChartClock york("America/New_York");
    const Date start = york(2026, 11, 1);
    const Date firstPass = start.adding(3600 + 600); // 01:10 EDT
    const Date secondPass = start.adding(2 * 3600 + 600); // 01:10 EST
    const DayOpenCloseChart chart { .changes = { change(firstPass, opened), change(secondPass, opened) },
        .selection = Selection::productive, .dayStart = start, .dayEnd = york(2026, 11, 2), .calendar = york.calendar };
    ASSERT_EQ(york(2026, 11, 2).secondsSince(start), 25 * 3600);
    EXPECT_THAT(chart.segments(), ElementsAre(Segment { 1, productive, opened, 0, 2 }));
    EXPECT_EQ(chart.hourStart(1), start.adding(3600));
}

TEST_F(OpenCloseChartTest, CumulativeLinesAndTheirTop)
{
    // A past day without changes: flat lines over the whole day.
    const auto quiet = cumulative({}, clock(2026, 3, 7));
    auto drawing = quiet.draw({ 600, 150 }, test::fixedWidth);
    EXPECT_EQ(quiet.top(), 2);
    EXPECT_THAT(marks(drawing.countLabels, { 0, 2, drawing.plot.y, drawing.plot.height }),
        ElementsAre(Pair(0, "0"), Pair(1, "1"), Pair(2, "2")));
    ASSERT_EQ(drawing.lines.size(), 4u);
    for (const auto& line : drawing.lines)
        EXPECT_THAT(line.corners, ElementsAre(Point { drawing.plot.x, drawing.plot.maxY() }, Point { drawing.plot.maxX(), drawing.plot.maxY() }));
    // Unproductive first, productive on top; closed dashed before opened solid.
    EXPECT_EQ(drawing.lines[0].productivity, unproductive);
    EXPECT_TRUE(drawing.lines[0].dashed);
    EXPECT_EQ(drawing.lines[3].productivity, productive);
    EXPECT_FALSE(drawing.lines[3].dashed);
    EXPECT_EQ(drawing.bands.back().fill, ColorToken::productiveSoft);

    // Today: the lines end at now; a later day has only its start point.
    const auto today = cumulative({ change(at(10), closed) }, at(12), Selection::productive);
    drawing = today.draw({ 600, 150 }, test::fixedWidth);
    const TimeScale time { at(0), dayEnd(), drawing.plot.x, drawing.plot.width };
    EXPECT_DOUBLE_EQ(drawing.lines[0].corners.back().x, time.x(at(12)));
    const DayCumulativeContextChart later { .selection = Selection::productive, .dayStart = dayEnd(),
        .dayEnd = clock(2026, 3, 7), .now = at(12), .calendar = clock.calendar };
    EXPECT_EQ(later.series()[0].points.size(), 1u);

    // Two changes at one time make one point; the top stays above the largest total.
    const auto same = cumulative({ change(at(9), opened), change(at(9), opened), change(at(9), opened) }, at(12),
        Selection::productive);
    EXPECT_EQ(same.series()[0].points.size(), 3u); // start, 09:00, now
    EXPECT_EQ(same.series()[0].points[1].opened, 3);
    EXPECT_EQ(same.top(), 4);
    const auto four = cumulative(std::vector<Change>(4, change(at(9), opened)), at(12), Selection::productive);
    EXPECT_EQ(four.top(), 6);
}

TEST_F(OpenCloseChartTest, CumulativeHoverShowsTheTotalsInForce)
{
    auto chart = cumulative({ change(at(9), opened), change(at(11), closed), change(at(10), opened, unproductive) }, at(12));
    chart.hover = at(10, 30);
    auto drawing = chart.draw({ 600, 150 }, test::fixedWidth);
    ASSERT_TRUE(drawing.marker);
    EXPECT_EQ(drawing.marker->title, "10:30");
    ASSERT_EQ(drawing.marker->rows.size(), 2u);
    EXPECT_EQ(drawing.marker->rows[0].line, text("contextProductivityProductive") + " · "
            + text("openCloseSummary", { std::int64_t { 1 }, std::int64_t { 0 } }));
    EXPECT_EQ(drawing.marker->rows[1].line, text("contextProductivityUnproductive") + " · "
            + text("openCloseSummary", { std::int64_t { 1 }, std::int64_t { 0 } }));
    const TimeScale time { at(0), dayEnd(), drawing.plot.x, drawing.plot.width };
    EXPECT_DOUBLE_EQ(drawing.marker->x, time.x(at(10, 30)));

    chart.selection = Selection::productive;
    chart.hover = at(18);
    drawing = chart.draw({ 600, 150 }, test::fixedWidth);
    EXPECT_EQ(drawing.marker->title, "18:00 · " + text("openCloseSummary", { std::int64_t { 1 }, std::int64_t { 1 } }));
    chart.hover = clock(2026, 3, 4, 23);
    EXPECT_FALSE(chart.draw({ 600, 150 }, test::fixedWidth).marker);
}

TEST_F(OpenCloseChartTest, TogglesKeepOneProductivityAndLegendsFollowTheChoice)
{
    struct Case {
        Selection before;
        ContextProductivity tapped;
        Selection after;
    };
    const Case cases[] {
        { Selection::productive, productive, Selection::productive },
        { Selection::productive, unproductive, Selection::both },
        { Selection::unproductive, productive, Selection::both },
        { Selection::unproductive, unproductive, Selection::unproductive },
        { Selection::both, productive, Selection::unproductive },
        { Selection::both, unproductive, Selection::productive },
    };
    for (const Case& c : cases)
        EXPECT_EQ((StatsProductivityToggles { c.before }.tapped(c.tapped)), c.after);

    const StatsProductivityToggles toggles { Selection::unproductive };
    const auto layout = toggles.layout(test::fixedWidth);
    ASSERT_EQ(layout.toggles.size(), 2u);
    EXPECT_EQ(layout.toggles[0].productivity, productive);
    EXPECT_FALSE(layout.toggles[0].isOn);
    EXPECT_TRUE(layout.toggles[1].isOn);
    EXPECT_EQ(layout.toggles[1].frame.x, layout.toggles[0].frame.maxX() + 4);
    EXPECT_EQ(toggles.toggleAt({ layout.toggles[1].frame.x + 2, 9 }, test::fixedWidth), unproductive);

    const auto bars = OpenCloseText::openCloseLegend(Selection::both, AppLanguage::Resolved::english);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].title, text("openCloseOpened"));
    EXPECT_THAT(bars[0].swatches, ElementsAre(StatsLegend::Swatch::square(ColorToken::productive),
                                      StatsLegend::Swatch::square(ColorToken::unproductive)));
    EXPECT_THAT(bars[1].swatches, ElementsAre(StatsLegend::Swatch::square(ColorToken::productiveSoft),
                                      StatsLegend::Swatch::square(ColorToken::unproductiveSoft)));
    const auto lines = OpenCloseText::cumulativeLegend(Selection::unproductive, AppLanguage::Resolved::english);
    EXPECT_THAT(lines[0].swatches, ElementsAre(StatsLegend::Swatch::line(ColorToken::unproductive, false)));
    EXPECT_THAT(lines[1].swatches, ElementsAre(StatsLegend::Swatch::line(ColorToken::unproductive, true)));
}

TEST_F(OpenCloseChartTest, ChartChoicesSurviveARestart)
{
    test::TemporaryDirectory folder;
    const auto open = [&] {
        return std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", NotificationCenter::make()), "quorvel");
    };
    {
        const auto defaults = open();
        StatsProductivityChoice bars(defaults, StatsProductivityChoice::openCloseKey);
        StatsProductivityChoice running(defaults, StatsProductivityChoice::cumulativeKey);
        EXPECT_EQ(bars.selection(), Selection::productive);
        bars.set(Selection::both);
        running.set(Selection::unproductive);
    }
    const auto defaults = open();
    EXPECT_EQ(StatsProductivityChoice(defaults, StatsProductivityChoice::openCloseKey).selection(), Selection::both);
    EXPECT_EQ(StatsProductivityChoice(defaults, StatsProductivityChoice::cumulativeKey).selection(), Selection::unproductive);
    EXPECT_EQ(defaults->string("statsOpenCloseProductivity"), "both");
    defaults->set("statsCumulativeProductivity", SettingsValue(std::string("bogus")));
    EXPECT_EQ(StatsProductivityChoice(defaults, StatsProductivityChoice::cumulativeKey).selection(), Selection::productive);
}

} // namespace
} // namespace quorvel

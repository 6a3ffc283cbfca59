#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChartTestSupport.hpp"
#include "SharedUI/Charts/HourAxis.hpp"
#include "SharedUI/Charts/OpenContextChart.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using OpenContextHistory::Record;
using testing::ElementsAre;

std::vector<std::string> texts(const std::vector<AxisLabel>& labels)
{
    std::vector<std::string> result;
    for (const auto& label : labels)
        result.push_back(label.text);
    return result;
}

class OpenContextChartTest : public testing::Test {
protected:
    test::ChartClock clock;
    Date at(int hour, int minute = 0) const { return clock(2026, 3, 5, hour, minute); }

    OpenContextChart chart(std::vector<Record> records, int budget, std::optional<int> current = std::nullopt) const
    {
        OpenContextChart result { .current = current, .budget = budget, .records = std::move(records), .now = at(16, 30),
            .rangeStart = at(0), .rangeEnd = clock(2026, 3, 6), .calendar = clock.calendar };
        return result;
    }
    static constexpr Size size { 600, 150 };
    TextMeasure measure = test::fixedWidth;
};

TEST_F(OpenContextChartTest, ScaleMarksAndColourSwitchFollowPeakAndBudget)
{
    // A peak of 7 over a budget of 3: 0 to 8, marks at 0, 4 and 8, orange from 3.1.
    const auto peak = chart({ { at(9), { 2, 0 } }, { at(10), { 7, 1 } }, { at(11), { 3, 0 } } }, 3);
    EXPECT_EQ(peak.countTop(), 8);
    const auto drawing = peak.draw(size, measure);
    EXPECT_THAT(texts(drawing.countLabels), ElementsAre("0", "4", "8"));
    const ValueScale scale { 0, 8, drawing.plot.y, drawing.plot.height };
    EXPECT_DOUBLE_EQ(drawing.switchY, scale.y(3.1));
    EXPECT_DOUBLE_EQ(drawing.budgetY, scale.y(3));
    EXPECT_DOUBLE_EQ(drawing.countLabels.back().position, drawing.plot.y);

    // Never above 2: 0 to 4, marks 0, 2, 4.
    const auto calm = chart({ { at(9), { 2, 0 } } }, 3);
    EXPECT_EQ(calm.countTop(), 4);
    EXPECT_THAT(texts(calm.draw(size, measure).countLabels), ElementsAre("0", "2", "4"));
}

TEST_F(OpenContextChartTest, LineStepsThroughTheDaysRecordsUpToNow)
{
    const auto drawn = chart({ { clock(2026, 3, 4, 23), { 9, 0 } }, { at(9), { 1, 0 } }, { at(14), { 2, 0 } },
                                 { at(17), { 9, 0 } } },
        3);
    // Yesterday's record gives the count in force from midnight, the one after now is left out;
    // the last count runs on to now.
    EXPECT_THAT(drawn.points(),
        ElementsAre(OpenContextHistory::Point { at(0), 9 }, OpenContextHistory::Point { at(9), 1 },
            OpenContextHistory::Point { at(14), 2 }, OpenContextHistory::Point { at(16, 30), 2 }));
    EXPECT_EQ(drawn.countTop(), 10); // the scale still counts the whole day's records
    const auto drawing = drawn.draw(size, measure);
    const TimeScale time { at(0), clock(2026, 3, 6), drawing.plot.x, drawing.plot.width };
    const ValueScale count { 0, 10, drawing.plot.y, drawing.plot.height };
    EXPECT_THAT(drawing.line,
        ElementsAre(Point { time.x(at(0)), count.y(9) }, Point { time.x(at(9)), count.y(9) },
            Point { time.x(at(9)), count.y(1) }, Point { time.x(at(14)), count.y(1) },
            Point { time.x(at(14)), count.y(2) }, Point { time.x(at(16, 30)), count.y(2) }));
}

TEST_F(OpenContextChartTest, HoverShowsTheCountInForceUntilNow)
{
    auto drawn = chart({ { at(14), { 4, 0 } } }, 3);
    const auto marker = [&](std::optional<Date> hover, std::optional<Date> preview = std::nullopt) {
        drawn.hover = hover;
        drawn.previewHover = preview;
        return drawn.draw(size, measure).marker;
    };
    const auto at15 = marker(at(15));
    ASSERT_TRUE(at15);
    EXPECT_EQ(at15->chip.text, "15:00 · 4 open");
    EXPECT_EQ(at15->description, "Time 15:00, Open contexts 4");
    EXPECT_FALSE(marker(at(17))); // after now
    EXPECT_FALSE(marker(at(13))); // before the first record
    EXPECT_FALSE(marker(std::nullopt));
    // The preview stands in only while the pointer is away.
    EXPECT_EQ(marker(std::nullopt, at(15, 5))->chip.text, "15:05 · 4 open");
    EXPECT_EQ(marker(at(16), at(15, 5))->chip.text, "16:00 · 4 open");

    // No records: no line, no marker, but the bands and the budget rule.
    auto empty = chart({}, 3, 2);
    empty.workSegments = { { at(9), at(10), false }, { at(10), at(11), true } };
    empty.hover = at(10);
    const auto drawing = empty.draw(size, measure);
    EXPECT_TRUE(drawing.line.empty());
    EXPECT_FALSE(drawing.marker);
    ASSERT_EQ(drawing.bands.size(), 2u);
    EXPECT_EQ(drawing.bands[1].fill, ColorToken::unproductiveSoft);
    EXPECT_EQ(drawing.bands[0].frame.height, drawing.plot.height);
    EXPECT_EQ(empty.countTop(), 4);
}

TEST_F(OpenContextChartTest, CurrentCountChipSitsInTheLeadingInset)
{
    const std::vector<Record> records { { at(9), { 3, 0 } } };
    const auto without = chart(records, 3).draw(size, measure);
    EXPECT_EQ(without.plot.x, 0);
    EXPECT_FALSE(without.countChip);

    struct Case {
        int current;
        const char* text;
        ColorToken ink;
        ColorToken fill;
    };
    for (const Case& test : { Case { 3, "3/3", ColorToken::secondaryLabel, ColorToken::neutralFill },
             Case { 4, "4/3", ColorToken::overBudgetInk, ColorToken::overBudgetSoft } }) {
        const auto drawing = chart(records, 3, test.current).draw(size, measure);
        EXPECT_EQ(drawing.plot.x, 52);
        ASSERT_TRUE(drawing.countChip);
        EXPECT_EQ(drawing.countChip->chip.text, test.text);
        EXPECT_EQ(drawing.countChip->ink, test.ink);
        EXPECT_EQ(drawing.countChip->fill, test.fill);
        const Rect& frame = drawing.countChip->chip.frame;
        EXPECT_DOUBLE_EQ(frame.x + frame.width / 2, 26);
        EXPECT_DOUBLE_EQ(frame.y + frame.height / 2, drawing.plot.y + drawing.plot.height / 2);
    }
}

TEST(HourAxisTest, LabelsEveryThreeHoursOrSixWhereTheyDoNotFit)
{
    const test::ChartClock clock;
    const Date start = clock(2026, 3, 5);
    const Date end = clock(2026, 3, 6);
    // The widest label is "21", 14 points with the fixed measure; with its 8-point gap it needs a
    // 3-hour slot of 22 points, a plot of 176.
    const auto hours = [&](double width, Date lower) {
        std::vector<std::string> result;
        for (const auto& label : HourAxis::labels({ lower, end, 10, width }, clock.calendar, AppLanguage::Resolved::english, test::fixedWidth))
            result.push_back(label.text);
        return result;
    };
    EXPECT_THAT(hours(176, start), ElementsAre("0", "3", "6", "9", "12", "15", "18", "21"));
    EXPECT_THAT(hours(175, start), ElementsAre("0", "6", "12", "18"));
    // A range from 07:00 still counts its marks from midnight; those before it are not drawn.
    EXPECT_THAT(hours(600, clock(2026, 3, 5, 7)), ElementsAre("9", "12", "15", "18", "21"));
    EXPECT_EQ(HourAxis::marks(start, clock(2026, 3, 5, 21), 3, clock.calendar).back().hour, 18);
}

TEST(HourAxisTest, MidnightsLabelStartsAtThePlotsEdgeAndTheOthersSitOnTheirHours)
{
    const test::ChartClock clock;
    const auto labels = HourAxis::labels(
        { clock(2026, 3, 5), clock(2026, 3, 6), 10, 240 }, clock.calendar, AppLanguage::Resolved::english, test::fixedWidth);
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_DOUBLE_EQ(labels[0].position, 10 + 3.5); // "0", 7 points wide, from the plot's left edge
    EXPECT_DOUBLE_EQ(labels[1].position, 10 + 30); // "3" on its hour
    EXPECT_DOUBLE_EQ(labels[7].position, 10 + 210);
}

TEST(HourAxisTest, MarksSitOnTheInstantsTheClockShowsAWholeHour)
{
    // Berlin's clocks go forward at 02:00 on 2026-03-29 and back at 03:00 on 2026-10-25.
    const test::ChartClock berlin("Europe/Berlin");
    const auto elapsedHours = [&](Date day) {
        std::vector<double> result;
        for (const auto& mark : HourAxis::marks(day, berlin.calendar.adding(AppCalendar::Component::day, 1, day), 3, berlin.calendar))
            result.push_back(mark.date.secondsSince(day) / 3600);
        return result;
    };
    EXPECT_THAT(elapsedHours(berlin(2026, 3, 29)), ElementsAre(0, 2, 5, 8, 11, 14, 17, 20));
    EXPECT_THAT(elapsedHours(berlin(2026, 10, 25)), ElementsAre(0, 4, 7, 10, 13, 16, 19, 22));
}

TEST(TimeScaleTest, PointerPositionsMapToDatesWithinOnePixel)
{
    struct Case {
        const char* zone;
        int month, day;
    };
    for (const Case& test : { Case { "UTC", 3, 5 }, Case { "Europe/Berlin", 3, 29 }, Case { "Europe/Berlin", 10, 25 } }) {
        SCOPED_TRACE(test.zone);
        const test::ChartClock clock(test.zone);
        const Date start = clock(2026, test.month, test.day);
        const Date end = clock.calendar.adding(AppCalendar::Component::day, 1, start);
        const TimeScale scale { start, end, 20, 480 };
        const double pixel = end.secondsSince(start) / 480;
        for (double x = 20; x <= 500; x += 7.5) {
            const Date date = scale.date(x);
            EXPECT_NEAR(scale.x(date), x, 1e-9);
            EXPECT_NEAR(date.secondsSince(start), (x - 20) * pixel, pixel);
        }
    }
    // 02:30 of the second pass on the day Berlin's clocks go back lies 210 minutes in.
    const test::ChartClock berlin("Europe/Berlin");
    const Date start = berlin(2026, 10, 25);
    const Date secondPass = *berlin.calendar.date({ 2026, 10, 25, 2, 30, 0 }, AppCalendar::MatchingPolicy::nextTime,
        AppCalendar::RepeatedTimePolicy::last);
    EXPECT_EQ(secondPass.secondsSince(start), 210 * 60);
    const TimeScale scale { start, berlin(2026, 10, 26), 0, 3000 }; // 25 hours, 2 points a minute
    EXPECT_DOUBLE_EQ(scale.x(secondPass), 420);
}

} // namespace
} // namespace quorvel

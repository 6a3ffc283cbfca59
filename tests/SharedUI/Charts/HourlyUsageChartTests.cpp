#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChartTestSupport.hpp"
#include "SharedUI/Charts/HourlyUsageChart.hpp"
#include "SharedUI/Charts/TimeScale.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using HourlyUsage::Hour;
using testing::ElementsAre;

class HourlyUsageChartTest : public testing::Test {
protected:
    test::ChartClock clock;
    Date at(int hour, int minute = 0) const { return clock(2026, 3, 5, hour, minute); }

    HourlyUsageChart chart(std::vector<Hour> hours) const
    {
        return { .hours = std::move(hours), .dayStart = at(0), .dayEnd = clock(2026, 3, 6), .calendar = clock.calendar };
    }
    // The minute marks as values (from their heights) and texts.
    static std::vector<std::pair<double, std::string>> marks(const HourlyUsageChart& chart)
    {
        const auto drawing = chart.draw({ 600, 150 }, test::fixedWidth);
        const ValueScale scale { -static_cast<double>(chart.bottom()), static_cast<double>(chart.top()), drawing.plot.y,
            drawing.plot.height };
        std::vector<std::pair<double, std::string>> result;
        for (const auto& label : drawing.minuteLabels) {
            const double value = scale.lower + (scale.top + scale.height - label.position) / scale.height * (scale.upper - scale.lower);
            result.emplace_back(std::round(value), label.text);
        }
        return result;
    }
};

TEST_F(HourlyUsageChartTest, MinuteAxisFollowsTheBusiestHours)
{
    using Mark = std::pair<double, std::string>;
    EXPECT_THAT(marks(chart({})),
        ElementsAre(Mark { -10, "10 min" }, Mark { -5, "5 min" }, Mark { 0, "0 min" }, Mark { 5, "5 min" }, Mark { 10, "10 min" }));
    EXPECT_EQ(chart({ { 9, 3600, 0 } }).top(), 60);
    EXPECT_EQ(chart({ { 9, 3660, 0 } }).top(), 70);
    // Half of 10 is 5, and 5 of 70 is under a tenth: no mark at −5.
    const auto uneven = chart({ { 9, 3600, 0 }, { 10, 0, 600 } });
    EXPECT_THAT(marks(uneven), ElementsAre(Mark { -10, "10 min" }, Mark { 0, "0 min" }, Mark { 30, "30 min" }, Mark { 60, "60 min" }));
}

TEST_F(HourlyUsageChartTest, BarsRunFromMinuteThreeToFiftySevenAroundTheZeroLine)
{
    const auto drawn = chart({ { 9, 1800, 600 } });
    const auto drawing = drawn.draw({ 600, 150 }, test::fixedWidth);
    const TimeScale time { at(0), clock(2026, 3, 6), drawing.plot.x, drawing.plot.width };
    const ValueScale minutes { -10, 30, drawing.plot.y, drawing.plot.height };
    ASSERT_EQ(drawing.bars.size(), 2u);
    EXPECT_EQ(drawing.bars[0].fill, ColorToken::productive);
    EXPECT_DOUBLE_EQ(drawing.bars[0].frame.x, time.x(at(9, 3)));
    EXPECT_DOUBLE_EQ(drawing.bars[0].frame.maxX(), time.x(at(9, 57)));
    EXPECT_DOUBLE_EQ(drawing.bars[0].frame.y, minutes.y(30));
    EXPECT_DOUBLE_EQ(drawing.bars[0].frame.maxY(), drawing.zeroY);
    EXPECT_EQ(drawing.bars[1].fill, ColorToken::unproductive);
    EXPECT_DOUBLE_EQ(drawing.bars[1].frame.maxY(), minutes.y(-10));
}

TEST_F(HourlyUsageChartTest, HoverMarksTheMiddleOfAnHourWithUse)
{
    auto drawn = chart({ { 9, 300, 0 }, { 14, 3900, 90 }, { 15, 0, 0 } });
    const auto marker = [&](std::optional<Date> hover, std::optional<Date> preview = std::nullopt) {
        drawn.hover = hover;
        drawn.previewHover = preview;
        return drawn.draw({ 600, 150 }, test::fixedWidth).marker;
    };
    const auto drawing = drawn.draw({ 600, 150 }, test::fixedWidth);
    const TimeScale time { at(0), clock(2026, 3, 6), drawing.plot.x, drawing.plot.width };

    const auto at1450 = marker(at(14, 50));
    ASSERT_TRUE(at1450);
    EXPECT_DOUBLE_EQ(at1450->x, time.x(at(14, 30)));
    EXPECT_EQ(at1450->chip.text, "14:00 · 1 h 5 min productive · 2 min unproductive");
    EXPECT_FALSE(marker(at(15, 10))); // no use
    EXPECT_FALSE(marker(at(16))); // no entry
    EXPECT_FALSE(marker(clock(2026, 3, 6))); // the day's end
    // The preview shows while the pointer is away; the pointer wins.
    EXPECT_DOUBLE_EQ(marker(std::nullopt, at(9, 10))->x, time.x(at(9, 30)));
    EXPECT_DOUBLE_EQ(marker(at(14, 1), at(9, 10))->x, time.x(at(14, 30)));

    // The pointer's x becomes the hover, and leaving clears it.
    drawn.previewHover.reset();
    drawn.trackHover({ time.x(at(14, 50)), 40 }, { 600, 150 }, test::fixedWidth);
    ASSERT_TRUE(drawn.hover);
    EXPECT_NEAR(drawn.hover->secondsSince(at(14, 50)), 0, 1e-3);
    drawn.endHover();
    EXPECT_FALSE(drawn.hover);
}

TEST_F(HourlyUsageChartTest, BarsOfAClockChangeDaySitOnTheRealHours)
{
    const test::ChartClock berlin("Europe/Berlin");
    HourlyUsageChart drawn { .hours = { { 3, 600, 0 } }, .dayStart = berlin(2026, 3, 29), .dayEnd = berlin(2026, 3, 30),
        .calendar = berlin.calendar };
    EXPECT_EQ(drawn.hourStart(3).secondsSince(drawn.dayStart), 2 * 3600);
    EXPECT_EQ(drawn.hourStart(2), drawn.dayStart); // skipped
    const auto drawing = drawn.draw({ 600, 150 }, test::fixedWidth);
    const TimeScale time { drawn.dayStart, drawn.dayEnd, drawing.plot.x, drawing.plot.width };
    EXPECT_DOUBLE_EQ(drawing.bars[0].frame.x, time.x(drawn.dayStart.adding(2 * 3600 + 180)));
}

} // namespace
} // namespace quorvel

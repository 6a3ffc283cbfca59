#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChartTestSupport.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Charts/DayAverageChart.hpp"
#include "SharedUI/Charts/TimeScale.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using OpenContextAverage::Slot;
using testing::ElementsAre;

class DayAverageChartTest : public testing::Test {
protected:
    test::ChartClock clock;
    std::vector<Date> week() const
    {
        std::vector<Date> days;
        for (int day = 1; day <= 7; ++day)
            days.push_back(clock(2026, 3, day)); // Sunday the 1st to Saturday the 7th
        return days;
    }
    // A day whose average is `value` over an hour of work.
    static Slot day(double value, std::optional<int> peak = 4) { return Slot::day({ value * 3600, 3600, peak }); }

    DayAverageChart chart(std::vector<Slot> slots, int budget = 3, int selectedIndex = 3) const
    {
        return { .days = week(), .slots = std::move(slots), .selected = week()[static_cast<std::size_t>(selectedIndex)],
            .budget = budget, .calendar = clock.calendar };
    }
    static std::vector<int> marks(const DayAverageChart& chart)
    {
        std::vector<int> values;
        for (const auto& label : chart.draw({ 400, 150 }, test::fixedWidth).countLabels)
            values.push_back(std::stoi(label.text));
        return values;
    }
};

TEST_F(DayAverageChartTest, TopAndMarksFollowTheLargestAverageAndTheBudget)
{
    struct Case {
        std::vector<Slot> slots;
        int budget;
        int top;
        std::vector<int> marks;
    };
    const std::vector<Case> cases {
        { { Slot::unknown(), Slot::day({ 0, 0, std::nullopt }), Slot::future() }, 3, 4, { 0, 2, 4 } },
        { {}, 0, 1, { 0, 1 } },
        { { day(4.2), day(1) }, 3, 6, { 0, 3, 6 } },
        { { day(1.5) }, 5, 6, { 0, 3, 6 } },
    };
    for (const auto& c : cases) {
        const auto drawn = chart(c.slots, c.budget);
        EXPECT_EQ(drawn.top(), c.top);
        EXPECT_EQ(marks(drawn), c.marks);
    }
    const auto empty = chart({ Slot::unknown(), Slot::day({ 0, 0, std::nullopt }) }).draw({ 400, 150 }, test::fixedWidth);
    EXPECT_TRUE(empty.bars.empty());
    EXPECT_EQ(empty.dayLabels.size(), 7u);
}

TEST_F(DayAverageChartTest, BarsTurnOrangeOnlyAboveTheBudgetAsShown)
{
    const auto drawing = chart({ day(3.04), day(3.06), day(2), day(1.25) }).draw({ 400, 150 }, test::fixedWidth);
    ASSERT_EQ(drawing.bars.size(), 4u);
    EXPECT_EQ(drawing.bars[0].fill, ColorToken::productive);
    EXPECT_EQ(drawing.bars[1].fill, ColorToken::overBudget);
    // Half a day's band wide, centred in it; faded except the selected day.
    const double band = drawing.plot.width / 7;
    EXPECT_DOUBLE_EQ(drawing.bars[2].frame.width, band / 2);
    EXPECT_DOUBLE_EQ(drawing.bars[2].frame.x, drawing.plot.x + 2 * band + band / 4);
    EXPECT_EQ(drawing.bars[0].opacity, DayAverageChart::fadedOpacity);
    EXPECT_EQ(drawing.bars[3].opacity, 1);
    ASSERT_TRUE(drawing.averageLabel);
    EXPECT_EQ(drawing.averageLabel->text, "1.3");
    EXPECT_TRUE(drawing.dayLabels[3].isSelected);
    EXPECT_EQ(drawing.dayLabels[3].text, "Wed");
    EXPECT_FALSE(drawing.dayLabels[2].isSelected);
}

TEST_F(DayAverageChartTest, HoverTextsAndFading)
{
    auto drawn = chart({ day(2.5, 5), Slot::day({ 0, 0, std::nullopt }), Slot::future(), day(1) });
    const auto text = [](const std::string& key, std::vector<LocalizedStringResource::Argument> arguments) {
        return localizedString(LocalizedStringResource(key, std::move(arguments)), AppLanguage::Resolved::english);
    };
    EXPECT_EQ(drawn.hoverText(0), text("statsAverageHover", { "3/1", "Sun", "2.5", std::int64_t { 5 } }));
    EXPECT_EQ(drawn.hoverText(1), text("statsAverageHoverNoRecords", { "3/2", "Mon" }));
    EXPECT_EQ(drawn.hoverText(2), std::nullopt);
    EXPECT_EQ(drawn.hoverText(6), std::nullopt); // more days than slots
    EXPECT_EQ(drawn.hoverText(-1), std::nullopt);

    // A future day: no capsule, but the others fade except the selected one.
    drawn.hover = 2;
    auto drawing = drawn.draw({ 400, 150 }, test::fixedWidth);
    EXPECT_FALSE(drawing.marker);
    EXPECT_EQ(drawing.bars[0].opacity, DayAverageChart::fadedOpacity);
    EXPECT_EQ(drawing.bars[1].opacity, 1); // the selected day (index 3)

    // Hovering the selected day hides its average label.
    drawn.hover = 3;
    drawing = drawn.draw({ 400, 150 }, test::fixedWidth);
    EXPECT_TRUE(drawing.marker);
    EXPECT_FALSE(drawing.averageLabel);

    // A preview shows day 2 until the pointer is on day 4; over the value labels the hover stays.
    auto previewed = chart({ day(1), day(1), day(2), day(1), day(4) });
    previewed.previewHover = 2;
    drawing = previewed.draw({ 400, 150 }, test::fixedWidth);
    ASSERT_TRUE(drawing.marker);
    EXPECT_EQ(drawing.marker->chip.text, *previewed.hoverText(2));
    EXPECT_EQ(drawing.bars[2].opacity, 1);
    const double band = drawing.plot.width / 7;
    previewed.trackHover({ drawing.plot.x + 4.5 * band, 60 }, drawing.plot);
    EXPECT_EQ(previewed.draw({ 400, 150 }, test::fixedWidth).marker->chip.text, *previewed.hoverText(4));
    previewed.trackHover({ drawing.plot.maxX() + 5, 60 }, drawing.plot);
    EXPECT_EQ(previewed.hover, 4);
    previewed.endHover();
    EXPECT_EQ(previewed.shownIndex(), 2);

    // A selected day outside the week: nothing opaque without a hover.
    auto outside = chart({ day(1), day(2) });
    outside.selected = clock(2026, 4, 1);
    drawing = outside.draw({ 400, 150 }, test::fixedWidth);
    EXPECT_EQ(drawing.bars[0].opacity, DayAverageChart::fadedOpacity);
    EXPECT_EQ(drawing.bars[1].opacity, DayAverageChart::fadedOpacity);
    EXPECT_FALSE(drawing.averageLabel);
}

} // namespace
} // namespace quorvel

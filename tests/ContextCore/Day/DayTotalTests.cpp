#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Day/FlowBarTotals.hpp"

#include <cmath>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/SecondSpans.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using DayTotal::Kind;
using DayTotal::Slice;
using DayTotal::Split;
using OpenContextHistory::Record;
using testing::ElementsAre;

using test::hour;

class DayTotalTest : public testing::Test {
protected:
    Date at(int hourOfDay, int minute = 0, int day = 5) const { return clock(2026, 3, day, hourOfDay, minute); }

    test::WallClock clock { "America/New_York" };
    const Date dayStart = clock(2026, 3, 5);
    const Date dayEnd = clock(2026, 3, 6);
};

TEST_F(DayTotalTest, SplitOfTodayYesterdayAndTomorrow)
{
    EXPECT_EQ(DayTotal::split(4 * hour, 1 * hour, 1 * hour, dayStart, dayEnd, at(15)),
        (Split { 3 * hour, 1 * hour, 1 * hour, 10 * hour, 9 * hour }));
    EXPECT_EQ(DayTotal::split(4 * hour, 1 * hour, 1 * hour, dayStart, dayEnd, at(15, 0, 6)),
        (Split { 3 * hour, 1 * hour, 1 * hour, 19 * hour, std::nullopt }));
    EXPECT_EQ(DayTotal::split(0, 0, 0, dayStart, dayEnd, at(15, 0, 4)), (Split { 0, 0, 0, 24 * hour, std::nullopt }));
    EXPECT_EQ(DayTotal::split(0, 0, 0, dayStart, dayEnd, dayEnd).remaining, std::nullopt);
    EXPECT_EQ(DayTotal::split(0, 0, 0, dayStart, dayEnd, dayStart).remaining, 24 * hour);
    // Never negative.
    EXPECT_EQ(DayTotal::split(1 * hour, 2 * hour, 0, dayStart, dayEnd, at(0, 30)), (Split { 0, 2 * hour, 0, 0, 23.5 * hour }));
}

TEST_F(DayTotalTest, OverBudgetIsProductiveWorkWithTooManyOpenContexts)
{
    const std::vector<Record> openCounts { { at(23, 0, 4), { 3, 0 } }, { at(10), { 4, 1 } }, { at(12), { 3, 2 } },
        { at(13), { 5, 0 } } };
    const std::vector<HourlyUsage::Span> spans { { at(9), at(14), false }, { at(10), at(11), true } };
    const std::vector<DateInterval> recorded { { at(9), at(10, 30) }, { at(11), at(13, 30) } };
    // Over a budget of 3 from 10:00 to 12:00 and from 13:00: recorded 10:00-10:30, 11:00-12:00, 13:00-13:30.
    EXPECT_EQ(DayTotal::overBudget(spans, recorded, openCounts, 3, dayEnd), 2 * hour);
    EXPECT_EQ(DayTotal::overBudget(spans, recorded, openCounts, 4, dayEnd), 0.5 * hour);
    EXPECT_EQ(DayTotal::overBudget(spans, recorded, openCounts, 5, dayEnd), 0);
    // A record past the day's end is cut at the end.
    EXPECT_EQ(DayTotal::overBudget(spans, recorded, openCounts, 3, at(13, 15)), 1.75 * hour);

    std::vector<HourlyUsage::Hour> hours(24);
    hours[9] = { 9, 2 * hour, 0 };
    hours[10] = { 10, 1 * hour, 0.5 * hour };
    const Split split = DayTotal::split(hours, spans, recorded, openCounts, 3, dayStart, dayEnd, at(14, 0, 6));
    EXPECT_EQ(split, (Split { 1 * hour, 2 * hour, 0.5 * hour, 20.5 * hour, std::nullopt }));
}

TEST_F(DayTotalTest, SlicesAndTheSliceUnderAPoint)
{
    const Split past { 3, 0, 1, 0, std::nullopt };
    EXPECT_THAT(past.slices(), ElementsAre(Slice { Kind::productive, 3 }, Slice { Kind::overBudget, 0 },
                                   Slice { Kind::unproductive, 1 }, Slice { Kind::other, 0 }));
    const Split today { 1, 1, 1, 1, 4 };
    EXPECT_EQ(today.slices().size(), 5u);

    const auto slices = past.slices();
    const Size size { 200, 100 };
    EXPECT_EQ(DayTotal::kind({ 100, 0 }, size, slices), Kind::productive); // on the rim, straight up
    EXPECT_EQ(DayTotal::kind({ 149, 50 }, size, slices), Kind::productive); // a quarter round
    EXPECT_EQ(DayTotal::kind({ 100, 99 }, size, slices), Kind::productive);
    EXPECT_EQ(DayTotal::kind({ 60, 50 }, size, slices), Kind::unproductive);
    EXPECT_EQ(DayTotal::kind({ 99, 10 }, size, slices), Kind::unproductive);
    EXPECT_EQ(DayTotal::kind({ 100, -0.1 }, size, slices), std::nullopt);
    EXPECT_EQ(DayTotal::kind({ 160, 50 }, size, slices), std::nullopt);
    EXPECT_EQ(DayTotal::kind({ 100, 50 }, size, Split {}.slices()), std::nullopt);
}

TEST_F(DayTotalTest, PercentagesAndFlowBarTexts)
{
    EXPECT_EQ(DayTotal::percent(1, 0), 0);
    EXPECT_EQ(DayTotal::percent(1, 8), 13);
    EXPECT_EQ(DayTotal::percent(1, 200), 1); // 0.5 rounds away from zero
    EXPECT_EQ(DayTotal::percent(1, 3), 33);

    const FlowBarTotals totals(Split { 3 * hour, 1 * hour, 4 * hour, 5 * hour, 2 * hour });
    EXPECT_EQ(totals, FlowBarTotals(4 * hour, 8 * hour));
    EXPECT_EQ(totals.productivePercent(), 50);
    EXPECT_EQ(totals.ratioText(), "50%");
    EXPECT_EQ(FlowBarTotals().ratioText(), "0%");
    EXPECT_EQ(FlowBarTotals(1 * hour, 8 * hour).ratioText(), "13%");
    EXPECT_EQ(FlowBarTotals(3599, 3599).hoursMinutesText(), "1:00");
    EXPECT_EQ(FlowBarTotals(3900, 3900).hoursMinutesText(), "1:05");
    EXPECT_EQ(FlowBarTotals(29, 29).hoursMinutesText(), "0:00");
    EXPECT_EQ(FlowBarTotals(30, 30).hoursMinutesText(), "0:01");
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

TEST(FlowBarTotalsText, DurationsRoundToWholeMinutesInTheAppLanguage)
{
    struct Case {
        double seconds;
        const char* english;
        const char* korean;
    };
    const Case cases[] = {
        {29, "0 min", "0분"},
        {30, "1 min", "1분"},
        {3570, "1 h 0 min", "1시간 0분"},
        {3 * 3600 + 5 * 60, "3 h 5 min", "3시간 5분"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FlowBarTotals::durationText(c.seconds, AppLanguage::Resolved::english), c.english) << c.seconds;
        EXPECT_EQ(FlowBarTotals::durationText(c.seconds, AppLanguage::Resolved::korean), c.korean) << c.seconds;
    }
    const FlowBarTotals totals(2 * 3600, 8 * 3600);
    EXPECT_EQ(totals.productiveTimeText(AppLanguage::Resolved::english), "2 h 0 min");
    EXPECT_EQ(totals.totalTimeText(AppLanguage::Resolved::korean), "8시간 0분");
}

} // namespace
} // namespace quorvel

#include "ContextCore/Analysis/ActivitySpans.hpp"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using ActivitySpans::Span;
using testing::ElementsAre;
using testing::IsEmpty;

class ActivitySpansTest : public testing::Test {
protected:
    Date at(int hour, int minute, double second = 0, int day = 5) const { return clock(2026, 3, day, hour, minute, second); }

    test::WallClock clock { "America/New_York" };
    const AppCalendar& calendar = clock.calendar();
};

TEST_F(ActivitySpansTest, WorkedExample)
{
    const std::vector<std::string> texts { "10:05", "9:50", "lunch", "10:05", "10:31:30", "10:20" };
    EXPECT_THAT(ActivitySpans::spans(texts, at(9, 58), at(10, 30), calendar),
        ElementsAre(Span { 0, at(9, 58), at(10, 5) }, Span { 3, at(10, 5), at(10, 20) }, Span { 5, at(10, 20), at(10, 30) }));
}

TEST_F(ActivitySpansTest, PlacingTexts)
{
    const Date start = at(10, 0);
    const Date end = at(11, 0);
    struct Case {
        std::string text;
        std::optional<Date> placed;
    };
    const std::vector<Case> cases {
        { "10:15", at(10, 15) },
        { "10:15:30", at(10, 15, 30) },
        { "10:15:30:99", at(10, 15, 30) },
        { "10:5", at(10, 5) },
        { "  10:15\t", at(10, 15) },
        { "10::15", at(10, 15) },
        { "+10:15", at(10, 15) },
        { "10 : 15", std::nullopt },
        { "10:15\n", std::nullopt },
        { "10", std::nullopt },
        { "", std::nullopt },
        { "9:58", at(9, 58) }, // exactly 120 s early
        { "9:57:59", std::nullopt },
        { "11:02", at(11, 2) },
        { "11:02:01", std::nullopt },
        { "25:00", std::nullopt },
        { "-1:00", std::nullopt },
        { "10:-5", std::nullopt },
        { "+-10:15", std::nullopt },
        // A number too large for an int is dropped like any piece that is no number.
        { "10:3000000000:15", at(10, 15) },
        { "10:15:99999999999999999999", at(10, 15) },
        { "10:15:30:99999999999999999999", at(10, 15, 30) },
        { "-3000000000:10:15", at(10, 15) },
        { "10:3000000000", std::nullopt },
    };
    for (const Case& placeCase : cases)
        EXPECT_EQ(ActivitySpans::time(placeCase.text, start, end, calendar), placeCase.placed) << placeCase.text;
}

TEST_F(ActivitySpansTest, WindowsAcrossMidnightUseTheNextDay)
{
    const Date start = at(23, 50);
    const Date end = at(0, 20, 0, 6);
    EXPECT_EQ(ActivitySpans::time("23:55", start, end, calendar), at(23, 55));
    EXPECT_EQ(ActivitySpans::time("00:05", start, end, calendar), at(0, 5, 0, 6));
    // Just after midnight, a time of the evening before comes from the day before.
    EXPECT_EQ(ActivitySpans::time("23:59", at(0, 1, 0, 6), at(0, 30, 0, 6), calendar), at(23, 59));
}

TEST_F(ActivitySpansTest, SpansCoverTheWindow)
{
    const Date start = at(10, 0);
    const Date end = at(11, 0);
    EXPECT_THAT(ActivitySpans::spans({}, start, end, calendar), IsEmpty());
    EXPECT_THAT(ActivitySpans::spans(std::vector<std::string> { "x", "1" }, start, end, calendar), IsEmpty());
    EXPECT_THAT(ActivitySpans::spans(std::vector<std::string> { "10:40" }, start, end, calendar),
        ElementsAre(Span { 0, start, end }));
    EXPECT_THAT(ActivitySpans::spans(std::vector<std::string> { "11:01" }, start, end, calendar),
        ElementsAre(Span { 0, start, end }));
    // Equal times: the later text takes over; the earlier one is dropped unless it comes first.
    EXPECT_THAT(ActivitySpans::spans(std::vector<std::string> { "10:10", "10:20", "10:20" }, start, end, calendar),
        ElementsAre(Span { 0, start, at(10, 20) }, Span { 2, at(10, 20), end }));
    EXPECT_THAT(ActivitySpans::spans(std::vector<std::string> { "10:20", "10:20" }, start, end, calendar),
        ElementsAre(Span { 0, start, at(10, 20) }, Span { 1, at(10, 20), end }));
    EXPECT_THAT(ActivitySpans::spans(std::vector<std::string> { "10:20", "11:00", "10:40" }, start, end, calendar),
        ElementsAre(Span { 0, start, at(10, 40) }, Span { 2, at(10, 40), end }));
}

TEST_F(ActivitySpansTest, ClockChangesFollowTheCalendar)
{
    // 02:30 does not exist on 8 March; it lands at the first instant after the gap.
    EXPECT_EQ(ActivitySpans::time("2:30", clock(2026, 3, 8, 1, 50), clock(2026, 3, 8, 3, 30), calendar),
        clock(2026, 3, 8, 3));
    // 01:30 happens twice on 1 November; the first one is meant.
    EXPECT_EQ(ActivitySpans::time("1:30", clock(2026, 11, 1, 1), clock(2026, 11, 1, 2), calendar),
        clock(2026, 11, 1, 1, 30));
}

} // namespace
} // namespace quorvel

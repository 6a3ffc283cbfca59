#include "ContextCore/Day/ProvisionalSpans.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/SecondSpans.hpp"

namespace quorvel {
namespace {

using test::interval;
using testing::ElementsAre;
using testing::IsEmpty;

QuickJudgmentPoint judged(double time, std::optional<std::int64_t> context) { return { Date(time), context }; }
ProvisionalPiece piece(std::int64_t context, double start, double end)
{
    return { context, { Date(start), Date(end) } };
}
const DateInterval day = interval(0, 10'000);
const std::vector<DateInterval> recordedAllDay { day };

TEST(ProvisionalSpansTest, EachJudgmentHoldsUntilTheNext)
{
    const std::vector<QuickJudgmentPoint> points { judged(100, 7), judged(200, 8), judged(300, 7) };
    EXPECT_THAT(ProvisionalSpans::pieces(points, std::nullopt, Date(450), recordedAllDay, day),
        ElementsAre(piece(7, 100, 200), piece(8, 200, 300), piece(7, 300, 450)));
    // Without a latest frame the last judgment lasts no time at all.
    EXPECT_THAT(ProvisionalSpans::pieces(points, std::nullopt, std::nullopt, recordedAllDay, day),
        ElementsAre(piece(7, 100, 200), piece(8, 200, 300)));
    // Nor when the latest frame is older than the judgment.
    EXPECT_THAT(ProvisionalSpans::pieces(points, std::nullopt, Date(250), recordedAllDay, day),
        ElementsAre(piece(7, 100, 200), piece(8, 200, 300)));
}

TEST(ProvisionalSpansTest, JudgmentsWithoutAContextOnlyEndTheSpanBefore)
{
    EXPECT_THAT(ProvisionalSpans::pieces({}, std::nullopt, Date(10), recordedAllDay, day), IsEmpty());
    const std::vector<QuickJudgmentPoint> none { judged(100, std::nullopt), judged(200, std::nullopt) };
    EXPECT_THAT(ProvisionalSpans::pieces(none, std::nullopt, Date(500), recordedAllDay, day), IsEmpty());

    const std::vector<QuickJudgmentPoint> points { judged(100, 7), judged(150, std::nullopt), judged(200, 7) };
    EXPECT_THAT(ProvisionalSpans::pieces(points, std::nullopt, Date(300), recordedAllDay, day),
        ElementsAre(piece(7, 100, 150), piece(7, 200, 300)));
}

TEST(ProvisionalSpansTest, ConsecutiveJudgmentsOfOneContextJoin)
{
    const std::vector<QuickJudgmentPoint> points { judged(100, 7), judged(200, 7), judged(250, 7) };
    EXPECT_THAT(ProvisionalSpans::pieces(points, std::nullopt, Date(400), recordedAllDay, day),
        ElementsAre(piece(7, 100, 400)));
}

TEST(ProvisionalSpansTest, ClippedToAnalyzedTimeAndTheWindow)
{
    const std::vector<QuickJudgmentPoint> points { judged(-50, 7), judged(100, 8), judged(9'900, 9) };
    EXPECT_THAT(ProvisionalSpans::pieces(points, Date(150), Date(20'000), recordedAllDay, day),
        ElementsAre(piece(8, 150, 9'900), piece(9, 9'900, 10'000)));
    EXPECT_THAT(ProvisionalSpans::pieces(points, std::nullopt, Date(20'000), recordedAllDay, day),
        ElementsAre(piece(7, 0, 100), piece(8, 100, 9'900), piece(9, 9'900, 10'000)));
    // Analysed past everything: nothing is provisional.
    EXPECT_THAT(ProvisionalSpans::pieces(points, Date(10'000), Date(20'000), recordedAllDay, day), IsEmpty());
}

TEST(ProvisionalSpansTest, OnlyRecordedTimeIsProvisional)
{
    const std::vector<QuickJudgmentPoint> points { judged(100, 7) };
    const std::vector<DateInterval> recorded { interval(0, 150), interval(200, 250), interval(300, 320),
        interval(310, 400), interval(500, 600) };
    EXPECT_THAT(ProvisionalSpans::pieces(points, std::nullopt, Date(500), recorded, day),
        ElementsAre(piece(7, 100, 150), piece(7, 200, 250), piece(7, 300, 400)));

    // Intervals that only touch the span add nothing.
    const std::vector<DateInterval> touching { interval(0, 100), interval(500, 600) };
    EXPECT_THAT(ProvisionalSpans::pieces(points, std::nullopt, Date(500), touching, day), IsEmpty());
}

TEST(ProvisionalSpansTest, AnotherContextBetweenKeepsPiecesApart)
{
    const std::vector<QuickJudgmentPoint> points { judged(100, 7), judged(200, 8), judged(210, 7) };
    EXPECT_THAT(ProvisionalSpans::pieces(points, std::nullopt, Date(300), recordedAllDay, day),
        ElementsAre(piece(7, 100, 200), piece(8, 200, 210), piece(7, 210, 300)));
}

} // namespace
} // namespace quorvel

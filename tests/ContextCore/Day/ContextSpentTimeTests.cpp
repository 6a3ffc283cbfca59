#include "ContextCore/Day/ContextSpentTime.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using ContextSpentTime::Activity;
using testing::ElementsAre;
using testing::Pair;

std::vector<Date> everyMinute(double from, double to)
{
    std::vector<Date> times;
    for (double time = from; time <= to; time += 60)
        times.emplace_back(time);
    return times;
}

TEST(ContextSpentTimeTest, ActivitiesAreMeasuredFromTheirFrames)
{
    EXPECT_EQ(ContextSpentTime::frameRange(Date(1000), Date(2000)), (DateInterval { Date(880), Date(2120) }));

    // Frames every minute from 880 to 1540, then a pause of more than 120 s, then 1800 to 2080.
    std::vector<Date> frames = everyMinute(880, 1540);
    const auto later = everyMinute(1800, 2080);
    frames.insert(frames.end(), later.begin(), later.end());
    const Activity activity = Activity::measured(7, Date(1000), Date(2000), frames, Date(2119));
    EXPECT_EQ(activity.seconds, 540 + 200);
    EXPECT_EQ(activity.contextID, 7);
    EXPECT_FALSE(activity.isFinal);
    EXPECT_EQ(ContextSpentTime::recordedSeconds(Date(1000), Date(2000), frames), 740);
}

TEST(ContextSpentTimeTest, FinalOnceAFrameComesTwoMinutesAfterTheEnd)
{
    const auto frames = everyMinute(0, 600);
    EXPECT_FALSE(Activity::measured(1, Date(0), Date(600), frames, Date(719)).isFinal);
    EXPECT_TRUE(Activity::measured(1, Date(0), Date(600), frames, Date(720)).isFinal);
    EXPECT_FALSE(Activity::measured(1, Date(0), Date(600), {}, std::nullopt).isFinal);

    const Activity final = Activity::measured(1, Date(0), Date(600), frames, Date(720));
    EXPECT_TRUE(final.canReuse(1, Date(0), Date(600)));
    EXPECT_FALSE(final.canReuse(1, Date(0), Date(660))); // extended since
    EXPECT_FALSE(final.canReuse(2, Date(0), Date(600)));
    EXPECT_FALSE(Activity::measured(1, Date(0), Date(600), frames, Date(700)).canReuse(1, Date(0), Date(600)));
}

TEST(ContextSpentTimeTest, FrameWindowStartsBeforeTheUnanalysedTime)
{
    EXPECT_EQ(ContextSpentTime::frameWindow(Date(500), std::nullopt), std::nullopt);
    EXPECT_EQ(ContextSpentTime::frameWindow(Date(500), Date(900)), (DateInterval { Date(380), Date(900) }));
    EXPECT_EQ(ContextSpentTime::frameWindow(Date(1000), Date(900)), (DateInterval { Date(780), Date(900) }));
    EXPECT_EQ(ContextSpentTime::frameWindow(std::nullopt, Date(900)),
        (DateInterval { Date::distantPast().adding(-120), Date(900) }));
}

TEST(ContextSpentTimeTest, ProvisionalPiecesCoverRecordedTimeAfterTheAnalysis)
{
    const std::vector<QuickJudgmentPoint> judgments { { Date(100), 7 }, { Date(400), 8 } };
    const auto frames = everyMinute(0, 600);
    EXPECT_TRUE(ContextSpentTime::provisionalPieces(judgments, Date(200), std::nullopt, frames).empty());
    EXPECT_THAT(ContextSpentTime::provisionalPieces(judgments, Date(200), Date(600), frames),
        ElementsAre(ProvisionalPiece { 7, { Date(200), Date(400) } }, ProvisionalPiece { 8, { Date(400), Date(600) } }));
}

TEST(ContextSpentTimeTest, TotalsCoverEveryRequestedContextAndNothingElse)
{
    const std::vector<Activity> activities {
        { 1, Date(0), Date(100), 90, true },
        { 1, Date(200), Date(300), 100, false },
        { 2, Date(0), Date(100), 50, true },
        { 9, Date(0), Date(100), 100, true },
    };
    const std::vector<ProvisionalPiece> pieces { { 2, { Date(400), Date(430) } }, { 9, { Date(400), Date(500) } } };
    EXPECT_THAT(ContextSpentTime::totals({ 1, 2, 3 }, activities, pieces), ElementsAre(Pair(1, 190), Pair(2, 80), Pair(3, 0)));
    EXPECT_THAT(ContextSpentTime::totals({ 1 }, activities, {}), ElementsAre(Pair(1, 190)));
    EXPECT_TRUE(ContextSpentTime::totals({}, activities, pieces).empty());
}

} // namespace
} // namespace quorvel

#include "ContextCore/Analysis/SessionAssignment.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using SessionAssignment::Activity;
using SessionAssignment::Target;
using testing::ElementsAre;

constexpr double gap = 3600;

Activity activitySpanning(double start, double end, bool wantsNew = false)
{
    return { Date(start), Date(end), wantsNew };
}

TEST(SessionAssignmentTest, ActivitiesContinueUntilTheFirstBreak)
{
    EXPECT_TRUE(SessionAssignment::assign({}, Date(0), true, gap).empty());

    const std::vector<Activity> steady { activitySpanning(0, 100), activitySpanning(100, 200),
        activitySpanning(200 + gap, 300 + gap) };
    EXPECT_THAT(SessionAssignment::assign(steady, Date(0), true, gap),
        ElementsAre(Target::continued(), Target::continued(), Target::continued()));
    EXPECT_THAT(SessionAssignment::assign(steady, Date(0), false, gap),
        ElementsAre(Target::newSession(0), Target::newSession(0), Target::newSession(0)));

    // Pauses of gap + 1 s start the next session each time.
    const std::vector<Activity> pauses { activitySpanning(0, 100), activitySpanning(101 + gap, 200 + gap),
        activitySpanning(201 + 2 * gap, 300 + 2 * gap) };
    EXPECT_THAT(SessionAssignment::assign(pauses, Date(0), true, gap),
        ElementsAre(Target::continued(), Target::newSession(0), Target::newSession(1)));
}

TEST(SessionAssignmentTest, BreaksFromWishesAndFromTheExistingSession)
{
    const std::vector<Activity> wishes { activitySpanning(0, 100), activitySpanning(100, 200, true),
        activitySpanning(200, 300) };
    EXPECT_THAT(SessionAssignment::assign(wishes, Date(0), true, gap),
        ElementsAre(Target::continued(), Target::newSession(0), Target::newSession(0)));

    // The pause since the existing session counts; without one the first activity continues.
    const std::vector<Activity> one { activitySpanning(5000, 5100) };
    EXPECT_THAT(SessionAssignment::assign(one, Date(0), true, gap), ElementsAre(Target::newSession(0)));
    EXPECT_THAT(SessionAssignment::assign(one, std::nullopt, true, gap), ElementsAre(Target::continued()));
}

TEST(SessionAssignmentTest, TheLatestEndNeverMovesBack)
{
    const std::vector<Activity> nested { activitySpanning(0, 1000), activitySpanning(10, 20),
        activitySpanning(1000 + gap, 1100 + gap) };
    EXPECT_THAT(SessionAssignment::assign(nested, std::nullopt, true, gap),
        ElementsAre(Target::continued(), Target::continued(), Target::continued()));
    EXPECT_EQ(Target::newSession(3).newSessionNumber(), 3);
    EXPECT_EQ(Target::continued().newSessionNumber(), std::nullopt);
}

TEST(SessionGapTest, OnlyALongerPauseStartsASession)
{
    EXPECT_TRUE(SessionGap::startsNewSession(std::nullopt, Date(10), gap));
    EXPECT_FALSE(SessionGap::startsNewSession(Date(0), Date(gap), gap));
    EXPECT_TRUE(SessionGap::startsNewSession(Date(0), Date(gap + 1), gap));
}

} // namespace
} // namespace quorvel

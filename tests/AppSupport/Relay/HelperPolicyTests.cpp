#include "AppSupport/Relay/HelperPolicy.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::ElementsAre;

TEST(RestartLimiter, AllowsThreeLaunchesInAnySixtySeconds)
{
    HelperPolicy::RestartLimiter limiter;
    EXPECT_TRUE(limiter.allowLaunch(0));
    EXPECT_TRUE(limiter.allowLaunch(10));
    EXPECT_TRUE(limiter.allowLaunch(20));
    EXPECT_FALSE(limiter.allowLaunch(30));
    // Refusals record nothing, so they do not extend the wait.
    EXPECT_FALSE(limiter.allowLaunch(59.9));
    EXPECT_THAT(limiter.restarts, ElementsAre(0, 10, 20));
    EXPECT_TRUE(limiter.allowLaunch(61));
    EXPECT_THAT(limiter.restarts, ElementsAre(10, 20, 61));
    EXPECT_FALSE(limiter.allowLaunch(69.9));
    EXPECT_TRUE(limiter.allowLaunch(70)); // exactly 60 s after the launch at 10 s
    EXPECT_THAT(limiter.restarts, ElementsAre(20, 61, 70));
}

TEST(StaleScreenRecordingCheck, RestartsOnceAfterTheMismatchOutlastsTheGrace)
{
    HelperPolicy::StaleScreenRecordingCheck check;
    EXPECT_FALSE(check.shouldRestart(true, true, false, 100));
    EXPECT_FALSE(check.shouldRestart(true, true, false, 104));
    EXPECT_TRUE(check.shouldRestart(true, true, false, 104.5));
    EXPECT_TRUE(check.hasRestarted);
    EXPECT_FALSE(check.shouldRestart(true, true, false, 200));
    EXPECT_FALSE(check.shouldRestart(true, true, false, 300));
}

TEST(StaleScreenRecordingCheck, MismatchThatEndsStartsAfresh)
{
    HelperPolicy::StaleScreenRecordingCheck check;
    EXPECT_FALSE(check.shouldRestart(true, true, false, 0));
    EXPECT_FALSE(check.shouldRestart(true, true, true, 3)); // the helper reports the grant
    EXPECT_FALSE(check.mismatchSince);
    EXPECT_FALSE(check.shouldRestart(true, true, false, 5));
    EXPECT_FALSE(check.shouldRestart(false, true, false, 8)); // no helper running
    EXPECT_FALSE(check.shouldRestart(true, true, false, 9));
    EXPECT_FALSE(check.shouldRestart(true, true, false, 13));
    EXPECT_TRUE(check.shouldRestart(true, true, false, 13.1));
    EXPECT_FALSE(check.shouldRestart(true, false, false, 20)); // the app lacks it too: no mismatch
}

} // namespace
} // namespace quorvel

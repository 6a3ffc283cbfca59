#include "ContextCore/Records/StatusTiming.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using StatusTiming::MergedContext;
using StatusTiming::State;

// A state of one context; times are seconds.
State state(bool closed, std::optional<double> changedAt, bool pinned = false, bool explicitly = false,
    bool productive = true)
{
    return { closed, changedAt ? std::optional<Date>(Date(*changedAt)) : std::nullopt, pinned, explicitly, productive };
}

State open(std::optional<double> changedAt, bool pinned = false, bool productive = true)
{
    return state(false, changedAt, pinned, false, productive);
}

State closed(std::optional<double> changedAt, bool explicitly = false, bool productive = true, bool pinned = false)
{
    return state(true, changedAt, pinned, explicitly, productive);
}

TEST(StatusTimingTest, UserChangesRoundUp)
{
    EXPECT_EQ(StatusTiming::closedByUser(open(100, true), Date(200.2)), closed(201, true, true, false));
    EXPECT_EQ(StatusTiming::closedByUser(closed(100, false, false), Date(200)), closed(200, true, false));

    // Reopened by the user: pinned exactly when productive.
    EXPECT_EQ(StatusTiming::reopenedByUser(closed(100, true, true), Date(300.5)), open(301, true, true));
    EXPECT_EQ(StatusTiming::reopenedByUser(state(true, 100, true, true, false), Date(300)), open(300, false, false));

    EXPECT_EQ(StatusTiming::pinned(open(100), Date(300.5)), open(100, true));
    EXPECT_EQ(StatusTiming::pinned(closed(100, true), Date(300.5)), open(301, true));

    EXPECT_EQ(StatusTiming::unpinned(open(100), Date(300)), std::nullopt);
    EXPECT_EQ(StatusTiming::unpinned(closed(100, false, true, true), Date(300.1)), closed(301));
    EXPECT_EQ(StatusTiming::roundedUp(Date(5)), Date(5));
    EXPECT_EQ(StatusTiming::roundedUp(Date(5.01)), Date(6));
}

TEST(StatusTimingTest, ActivityReopensFromTheChangeOn)
{
    struct Case {
        State state;
        double moment;
        std::optional<State> reopened;
        std::optional<State> keepingChangeTime;
    };
    const Case cases[] {
        { closed(std::nullopt), 150.7, open(150), open(std::nullopt) },
        { closed(150), 150.9, open(150), open(150) }, // floor(t) equal to the change
        { closed(150), 149.9, std::nullopt, std::nullopt },
        { open(100), 200, std::nullopt, std::nullopt },
        { closed(100, true, true), 200, std::nullopt, std::nullopt }, // held closed
        { closed(100, true, false), 200, open(200, false, false), open(100, false, false) },
        { closed(100, false, true, true), 200, open(200, true), open(100, true) },
    };
    for (const Case& reopenCase : cases) {
        EXPECT_EQ(StatusTiming::reopened(reopenCase.state, Date(reopenCase.moment)), reopenCase.reopened)
            << reopenCase.moment;
        EXPECT_EQ(StatusTiming::reopenedKeepingChangeTime(reopenCase.state, Date(reopenCase.moment)),
            reopenCase.keepingChangeTime)
            << reopenCase.moment;
    }
}

TEST(StatusTimingTest, AfterActivity)
{
    struct Case {
        State state;
        bool closesAfter;
        std::optional<State> result;
    };
    const Case cases[] {
        { open(100), false, std::nullopt },
        { open(100), true, closed(500) },
        { open(250), true, std::nullopt }, // changed after the activity started
        { open(100, true), true, std::nullopt },
        { closed(100), false, open(200) },
        { closed(100), true, closed(500) },
        { closed(100, false, true, true), true, open(200, true) }, // pinned: only reopened
        { closed(100, true, true), true, std::nullopt },
        { closed(100, true, false), true, closed(500, false, false) },
    };
    for (const Case& activityCase : cases)
        EXPECT_EQ(StatusTiming::afterActivity(activityCase.state, Date(200.4), activityCase.closesAfter, Date(500.8)),
            activityCase.result);
}

TEST(StatusTimingTest, AutoCloseAtTheIdleDeadline)
{
    const test::WallClock clock("UTC");
    const Date lastActivity = clock(2026, 3, 5, 10, 0, 0.7);
    // Idle since 10:00:00.7 for 600 s: closed at 10:10:00.
    EXPECT_EQ(StatusTiming::autoClosed(open(std::nullopt), lastActivity, clock(2026, 3, 5, 11), 600),
        (State { true, clock(2026, 3, 5, 10, 10), false, false, true }));
    EXPECT_EQ(StatusTiming::autoClosed(open(std::nullopt), lastActivity, lastActivity.adding(600), 600), std::nullopt);
    EXPECT_EQ(StatusTiming::autoClosed(open(std::nullopt), lastActivity, lastActivity.adding(600.1), 600).has_value(),
        true);
    // A later change (an unpin) restarts the idle clock.
    EXPECT_EQ(StatusTiming::autoClosed(open(2000), Date(1000), Date(2500), 600), std::nullopt);
    EXPECT_EQ(StatusTiming::autoClosed(open(2000), Date(1000), Date(2601), 600), closed(2600));
    EXPECT_EQ(StatusTiming::autoClosed(open(500), Date(1000), Date(1601), 600), closed(1600));
    EXPECT_EQ(StatusTiming::autoClosed(open(100, true), Date(1000), Date(9000), 600), std::nullopt);
    EXPECT_EQ(StatusTiming::autoClosed(closed(100), Date(1000), Date(9000), 600), std::nullopt);
}

TEST(StatusTimingTest, ClosedAfterIdleSpan)
{
    const TimeSpan span { Date(1000.5), Date(2000.5) };
    const Date cutoff(3000);
    EXPECT_EQ(StatusTiming::closedAfterIdle(open(500), span, false, std::nullopt, std::nullopt, cutoff), closed(2000));
    EXPECT_EQ(StatusTiming::closedAfterIdle(open(500), span, true, std::nullopt, std::nullopt, cutoff), std::nullopt);
    EXPECT_EQ(StatusTiming::closedAfterIdle(open(500, true), span, false, std::nullopt, std::nullopt, cutoff), std::nullopt);
    EXPECT_EQ(StatusTiming::closedAfterIdle(closed(500), span, false, std::nullopt, std::nullopt, cutoff), std::nullopt);
    EXPECT_EQ(StatusTiming::closedAfterIdle(open(1001), span, false, std::nullopt, std::nullopt, cutoff), std::nullopt);
    EXPECT_EQ(StatusTiming::closedAfterIdle(open(1000), span, false, std::nullopt, std::nullopt, cutoff), closed(2000));
    EXPECT_EQ(StatusTiming::closedAfterIdle(open(500), span, false, Date(2000.5), std::nullopt, cutoff), closed(2000));
    EXPECT_EQ(StatusTiming::closedAfterIdle(open(500), span, false, Date(2001.5), std::nullopt, cutoff), std::nullopt);
    EXPECT_EQ(StatusTiming::closedAfterIdle(open(500), span, false, std::nullopt, Date(3000), cutoff), closed(2000));
    EXPECT_EQ(StatusTiming::closedAfterIdle(open(500), span, false, std::nullopt, Date(3000.1), cutoff), std::nullopt);
}

TEST(StatusTimingTest, RunEndCrossesGapsOfAtMostTheLimit)
{
    const std::vector<Date> times { Date(100), Date(220), Date(341), Date(350) };
    EXPECT_EQ(StatusTiming::runEnd(Date(0), {}, 120), Date(0));
    EXPECT_EQ(StatusTiming::runEnd(Date(0), times, 120), Date(220));
    EXPECT_EQ(StatusTiming::runEnd(Date(0), times, 121), Date(350));
    EXPECT_EQ(StatusTiming::runEnd(Date(0), times, 99), Date(0));
}

TEST(StatusTimingTest, MergedContextsReopenThroughTheirLatestWork)
{
    const State target = closed(1000, false, false);
    const auto merged = [](std::optional<double> activityStart, std::optional<double> judgment,
                            std::optional<double> frame, bool userCreated, State own) {
        const auto date = [](std::optional<double> seconds) {
            return seconds ? std::optional<Date>(Date(*seconds)) : std::nullopt;
        };
        return MergedContext { own, date(activityStart), date(judgment), date(frame), userCreated };
    };
    EXPECT_EQ(StatusTiming::reopenedByMergedContext(target, merged(1500, 1800, std::nullopt, false, open(10))),
        open(1500, false, false));
    // An activity older than the target's close: the newest sighting reopens, keeping the time.
    EXPECT_EQ(StatusTiming::reopenedByMergedContext(target, merged(900, 1800, std::nullopt, false, open(10))),
        open(1000, false, false));
    EXPECT_EQ(StatusTiming::reopenedByMergedContext(target, merged(900, 800, 1200, false, open(10))),
        open(1000, false, false));
    EXPECT_EQ(StatusTiming::reopenedByMergedContext(target, merged(900, 800, 900, false, open(10))), std::nullopt);
    // A hand-made context without any work reopens it from its own change time.
    EXPECT_EQ(StatusTiming::reopenedByMergedContext(
                  target, merged(std::nullopt, std::nullopt, std::nullopt, true, open(1200.5))),
        open(1200, false, false));
    EXPECT_EQ(StatusTiming::reopenedByMergedContext(
                  target, merged(std::nullopt, std::nullopt, std::nullopt, false, open(1200))),
        std::nullopt);
    EXPECT_EQ(StatusTiming::reopenedByMergedContext(
                  target, merged(std::nullopt, std::nullopt, std::nullopt, true, open(std::nullopt))),
        std::nullopt);
}

TEST(StatusTimingTest, MergedState)
{
    const auto merged = [](State own, std::optional<double> activityStart) {
        return MergedContext { own, activityStart ? std::optional<Date>(Date(*activityStart)) : std::nullopt,
            std::nullopt, std::nullopt, false };
    };
    const Date now(5000.2);
    const State keptClosed = closed(1000);

    // The held-closed merged context counts first although listed last: the kept context stays
    // closed and now is held closed too.
    const std::vector<MergedContext> heldLast { merged(open(10), 2000), merged(closed(1500, true, true), 1400) };
    EXPECT_EQ(StatusTiming::mergedState(keptClosed, heldLast, now),
        (StatusTiming::MergeOutcome { closed(1000, true, true), std::nullopt }));

    const std::vector<MergedContext> pinnedOnly { merged(open(10, true), std::nullopt) };
    EXPECT_EQ(StatusTiming::mergedState(keptClosed, pinnedOnly, now),
        (StatusTiming::MergeOutcome { open(5001, true), std::nullopt }));
    EXPECT_EQ(StatusTiming::mergedState(open(100), pinnedOnly, now),
        (StatusTiming::MergeOutcome { open(100, true), std::nullopt }));

    // The first open merged context that reopens decides; previous is the state before it.
    const std::vector<MergedContext> twoOpen { merged(open(10), 2000), merged(open(10), 3000) };
    EXPECT_EQ(StatusTiming::mergedState(keptClosed, twoOpen, now),
        (StatusTiming::MergeOutcome { open(2000), keptClosed }));

    const std::vector<MergedContext> closedOnes { merged(closed(1500), 1400), merged(closed(1500, true, false), 1400) };
    EXPECT_EQ(StatusTiming::mergedState(keptClosed, closedOnes, now),
        (StatusTiming::MergeOutcome { keptClosed, std::nullopt }));
    EXPECT_EQ(StatusTiming::mergedState(keptClosed, {}, now), (StatusTiming::MergeOutcome { keptClosed, std::nullopt }));
}

TEST(StatusTimingTest, ClosedStateAndRecentCloses)
{
    EXPECT_EQ(StatusTiming::closedState(Date(99.9)), closed(99));
    EXPECT_TRUE(StatusTiming::isRecentlyClosed(closed(1000), 300, Date(1300)));
    EXPECT_FALSE(StatusTiming::isRecentlyClosed(closed(1000), 300, Date(1300.5)));
    EXPECT_FALSE(StatusTiming::isRecentlyClosed(closed(std::nullopt), 300, Date(1000)));
    EXPECT_FALSE(StatusTiming::isRecentlyClosed(open(1000), 300, Date(1000)));
    EXPECT_TRUE(closed(1, true, true).isHeldClosed());
    EXPECT_FALSE(closed(1, true, false).isHeldClosed());
}

} // namespace
} // namespace quorvel

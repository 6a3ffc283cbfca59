#include "QuorvelHelper/Recording/DeskReturnTracker.hpp"

#include "AppSupport/AppChannel.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"
#include "tests/QuorvelHelper/Recording/RecorderDoubles.hpp"

#include <gmock/gmock.h>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using EventKind = AwayEvent::Kind;

class DeskReturnTrackerTest : public test::HelperTest {
protected:
    void startTracker()
    {
        tracker->start();
        settle();
    }

    void fire(EventKind kind, bool away)
    {
        awayEvents->fire({ kind, away });
        settle();
    }

    std::shared_ptr<test::FakeDesktop> desktop = std::make_shared<test::FakeDesktop>();
    std::shared_ptr<FlowAutoOff> autoOff = FlowAutoOff::make({ clock, main, center, awayEvents, postSoon });
    int absencesBegun = 0;
    int returns = 0;
    std::vector<Date> deskReturns;
    std::shared_ptr<DeskReturnTracker> tracker = DeskReturnTracker::make({ clock, main, awayEvents, desktop, autoOff },
        { [this] { ++absencesBegun; }, [this] { ++returns; }, [this](Date at) { deskReturns.push_back(at); } });
};

TEST_F(DeskReturnTrackerTest, AnAbsenceLastsFromTheFirstReasonToTheLast)
{
    startTracker();
    advance(7200); // 12:00
    desktop->locked = true;
    desktop->idleSeconds = 0;
    fire(EventKind::screenLock, true);
    EXPECT_EQ(RecordingSettings::flowAwaySince(), at(7200));
    advance(120);
    fire(EventKind::displaySleep, true);
    advance(18 * 60);
    fire(EventKind::displaySleep, false);
    advance(60); // the idle check stays silent while the screen is locked
    EXPECT_EQ(RecordingSettings::flowAwaySince(), at(7200));
    EXPECT_EQ(returns, 0);
    desktop->locked = false;
    fire(EventKind::screenLock, false);
    EXPECT_EQ(RecordingSettings::flowAwaySince(), std::nullopt);
    EXPECT_EQ(absencesBegun, 1);
    EXPECT_EQ(returns, 1);
    EXPECT_THAT(deskReturns, ElementsAre(at(7200 + 1260)));
}

TEST_F(DeskReturnTrackerTest, OnlyALongEnoughAbsenceIsADeskReturn)
{
    struct Case {
        double minutes;
        bool greets;
        bool enabled;
    };
    startTracker();
    for (const auto& [minutes, greets, enabled] :
        std::vector<Case> { { 9, false, true }, { 10, true, true }, { 60, false, false } }) {
        standard->set("contextNudgeWindowOnDeskReturn", SettingsValue(enabled));
        deskReturns.clear();
        fire(EventKind::sleep, true);
        EXPECT_TRUE(RecordingSettings::flowAwaySince());
        clock->simulateSuspend(minutes * 60);
        fire(EventKind::sleep, false);
        EXPECT_EQ(deskReturns.size(), greets ? 1u : 0u) << minutes;
    }
    EXPECT_EQ(returns, 3);
}

TEST_F(DeskReturnTrackerTest, RecentInputEndsAnAbsenceNoEventEnded)
{
    startTracker();
    fire(EventKind::screenSaver, true);
    desktop->idleSeconds = 55;
    advance(60);
    EXPECT_EQ(returns, 0); // the last input came just before the absence began
    desktop->idleSeconds = 5;
    advance(60);
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(tracker->away().since);
}

TEST_F(DeskReturnTrackerTest, StartTakesUpAnAbsenceInProgress)
{
    RecordingSettings::setFlowAwaySince(at(-7200));
    desktop->locked = true;
    startTracker();
    EXPECT_EQ(tracker->away().reasons, std::set { AwayTime::Reason::screenLock });
    EXPECT_EQ(RecordingSettings::flowAwaySince(), at(-7200));
}

TEST_F(DeskReturnTrackerTest, QuittingMarksAnAbsenceThatTheNextStartClears)
{
    startTracker();
    advance(30);
    tracker->markAwayAtQuit();
    EXPECT_EQ(RecordingSettings::flowAwaySince(), at(30));
    advance(30);
    tracker->markAwayAtQuit();
    EXPECT_EQ(RecordingSettings::flowAwaySince(), at(30));

    // The next morning a manual flow sees the away start and goes off; then the key goes.
    setManualFlowOn(at(0));
    clock->advance(15 * 3600);
    auto next = DeskReturnTracker::make({ clock, main, awayEvents, desktop, autoOff }, {});
    next->start();
    settle();
    EXPECT_FALSE(AppChannel::flowOverride());
    EXPECT_EQ(RecordingSettings::flowAwaySince(), std::nullopt);
}

} // namespace
} // namespace quorvel

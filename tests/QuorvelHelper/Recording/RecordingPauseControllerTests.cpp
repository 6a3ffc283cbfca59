#include "QuorvelHelper/Recording/RecordingPauseController.hpp"

#include "AppSupport/AppChannel.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/RecordingInterruptionObserver.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"

#include <gmock/gmock.h>

namespace quorvel {
namespace {

using testing::ElementsAre;

class RecordingPauseControllerTest : public test::HelperTest {
protected:
    void startController()
    {
        observer->start();
        controller->start(observer);
        settle();
    }

    std::vector<bool> pauses;
    std::shared_ptr<RecordingInterruptionObserver> observer = RecordingInterruptionObserver::make(
        { main, nullptr }, [this](RecordingInterruption, bool active) -> boost::asio::awaitable<void> {
            pauses.push_back(active);
            co_return;
        });
    std::shared_ptr<RecordingPauseController> controller
        = RecordingPauseController::make({ clock, main, center, awayEvents, postSoon });
};

TEST_F(RecordingPauseControllerTest, ATimedPauseEndsByItself)
{
    enableRecording();
    RecordingSettings::setRecordingPause(RecordingPause::Option::minutes(30), at(0));
    startController();
    EXPECT_TRUE(controller->hasPendingResume());
    EXPECT_THAT(pauses, ElementsAre(true));

    advance(1799);
    EXPECT_TRUE(RecordingSettings::pausedUntil());
    advance(1);
    EXPECT_FALSE(RecordingSettings::pausedUntil());
    EXPECT_FALSE(controller->hasPendingResume());
    EXPECT_EQ(stateChanges(), 1u);
    EXPECT_THAT(pauses, ElementsAre(true, false));
}

TEST_F(RecordingPauseControllerTest, APauseEndingDuringSleepIsRemovedOnWake)
{
    enableRecording();
    RecordingSettings::setRecordingPause(RecordingPause::Option::hours(1), at(0));
    startController();
    clock->simulateSuspend(2 * 3600);
    awayEvents->fire({ AwayEvent::Kind::sleep, false });
    settle();
    EXPECT_FALSE(RecordingSettings::pausedUntil());
    EXPECT_EQ(stateChanges(), 1u);
    EXPECT_EQ(pauses.back(), false);
}

TEST_F(RecordingPauseControllerTest, AnIndefinitePauseWaitsForTheUser)
{
    enableRecording();
    RecordingSettings::setRecordingPause(RecordingPause::Option::indefinite(), at(0));
    startController();
    controller->refresh();
    settle();
    EXPECT_FALSE(controller->hasPendingResume());
    EXPECT_THAT(pauses, ElementsAre(true, true));
    EXPECT_EQ(RecordingSettings::pausedUntil(), RecordingPause::indefiniteDate);
}

TEST_F(RecordingPauseControllerTest, SwitchingRecordingOffDropsAFuturePause)
{
    enableRecording(false);
    RecordingSettings::setRecordingPause(RecordingPause::Option::hours(1), at(0));
    startController();
    EXPECT_FALSE(RecordingSettings::pausedUntil());
    EXPECT_FALSE(controller->hasPendingResume());
    EXPECT_THAT(pauses, ElementsAre(false));
}

TEST_F(RecordingPauseControllerTest, RecordingOnlyInFlowStaysStoppedAfterThePause)
{
    enableRecording();
    standard->set("recordsOutsideFlow", SettingsValue(false));
    standard->set("workScheduleEnabled", SettingsValue(false));
    RecordingSettings::setRecordingPause(RecordingPause::Option::minutes(5), at(0));
    startController();
    advance(300);
    EXPECT_THAT(pauses, ElementsAre(true, true));
}

TEST_F(RecordingPauseControllerTest, APhoneFlowSwitch)
{
    enableRecording();
    standard->set("workScheduleEnabled", SettingsValue(false));
    startController();
    pauses.clear();

    // Flow is off: switching on stores a manual on, moves the earlier away start and announces it.
    RecordingSettings::setFlowAwaySince(at(-600));
    controller->applyFlowMode(true, at(-60));
    settle();
    EXPECT_EQ(AppChannel::flowOverride(), FlowOverride::on(at(-60)));
    EXPECT_EQ(RecordingSettings::flowAwaySince(), at(-60));
    EXPECT_EQ(stateChanges(), 1u);
    EXPECT_EQ(pauses.size(), 1u); // the controller's own flow-clock observer refreshed

    // Already on: nothing is stored or posted.
    controller->applyFlowMode(true, at(0));
    settle();
    EXPECT_EQ(AppChannel::flowOverride(), FlowOverride::on(at(-60)));
    EXPECT_EQ(stateChanges(), 1u);

    // A later away start stays where it is.
    AppChannel::setFlowOverride(std::nullopt);
    RecordingSettings::setFlowAwaySince(at(120));
    controller->applyFlowMode(true, at(60));
    EXPECT_EQ(RecordingSettings::flowAwaySince(), at(120));

    // Recording switched off: phone switches are not applied.
    enableRecording(false);
    controller->applyFlowMode(false, at(90));
    EXPECT_EQ(AppChannel::flowOverride(), FlowOverride::on(at(60)));
}

} // namespace
} // namespace quorvel

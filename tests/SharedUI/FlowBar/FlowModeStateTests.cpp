#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/FlowBar/FlowClock.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

class FlowModeStateTest : public testing::Test {
protected:
    test::SettingsFixture settings;
    FlowState flow;
    std::vector<bool> switches;
    bool switchChanges = true;
    std::vector<UsageEvent> events;
    FlowModeState state { { settings.app, settings.shared, settings.center, [this] { return flow; },
        [this](bool on) {
            switches.push_back(on);
            return switchChanges;
        },
        [this](UsageEvent event) { events.push_back(std::move(event)); } } };
};

TEST_F(FlowModeStateTest, RecordingOffDropsAPauseWhateverItsEnd)
{
    settings.shared->set("recordingPausedUntil", SettingsValue(Date::now().adding(3600)));
    state.start();
    EXPECT_FALSE(state.isRecordingEnabled());
    EXPECT_FALSE(settings.shared->object("recordingPausedUntil"));

    settings.shared->set("recordingPausedUntil", "tomorrow"); // not a date: left alone
    state.refresh();
    EXPECT_TRUE(settings.shared->object("recordingPausedUntil"));

    settings.app->set("recordingEnabled", true);
    settings.shared->set("recordingPausedUntil", SettingsValue(Date(1000)));
    test::runMainExecutor();
    EXPECT_TRUE(state.isRecordingEnabled());
    EXPECT_TRUE(settings.shared->date("recordingPausedUntil"));
}

TEST_F(FlowModeStateTest, ListenersHearOnlyRealChanges)
{
    state.start();
    int changes = 0;
    state.onChange().add([&] { ++changes; });
    settings.app->set("unrelated", true);
    test::runMainExecutor();
    EXPECT_EQ(changes, 0);
    flow.phase = FlowState::Phase::on; // the end of a work period as the flow clock announces it
    settings.center->post(FlowClock::didChangeNotification);
    test::runMainExecutor();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(state.flow().isOn());
    settings.center->post(FlowModeState::helperStateDidChangeNotification);
    test::runMainExecutor();
    EXPECT_EQ(changes, 1);
}

// The recording stop is asked after every refresh, after the flow state it depends on; a change of
// it alone is a change for the listeners.
TEST_F(FlowModeStateTest, EveryRefreshAsksWhetherRecordingIsStopped)
{
    std::optional<RecordingStop> stop;
    std::vector<FlowState::Phase> askedIn; // the phase of the flow state read before each ask
    FlowModeState asking { { .standard = settings.app,
        .shared = settings.shared,
        .center = settings.center,
        .currentFlow = [this] { return flow; },
        .setFlowMode = [](bool) { return true; },
        .track = [](UsageEvent) {},
        .recordingStop =
            [&] {
                askedIn.push_back(flow.phase);
                return stop;
            } } };
    asking.start();
    int changes = 0;
    asking.onChange().add([&] { ++changes; });
    EXPECT_EQ(askedIn.size(), 1u);
    EXPECT_EQ(asking.recordingStop(), std::nullopt);

    stop = RecordingStop::flowOff(Date(1'700'003'600));
    settings.app->set("unrelated", true); // any settings change refreshes
    test::runMainExecutor();
    EXPECT_EQ(askedIn.size(), 2u);
    EXPECT_EQ(asking.recordingStop(), stop);
    EXPECT_EQ(changes, 1);

    flow.phase = FlowState::Phase::on;
    stop.reset();
    asking.refresh();
    EXPECT_EQ(askedIn.back(), FlowState::Phase::on);
    EXPECT_EQ(asking.recordingStop(), std::nullopt);
    EXPECT_EQ(changes, 2);
    asking.refresh(); // nothing new: asked, but nobody told
    EXPECT_EQ(askedIn.size(), 4u);
    EXPECT_EQ(changes, 2);
}

TEST_F(FlowModeStateTest, ToggleRecordsAnEventOnlyWhenSomethingChanged)
{
    flow.phase = FlowState::Phase::onBreak;
    state.refresh();
    state.toggle();
    EXPECT_EQ(switches, std::vector<bool> { false });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], UsageEvent(UsageEvent::FlowModeTurnedOff { UsageEvent::FlowSource::mainWindow }));

    flow.phase = FlowState::Phase::off;
    state.refresh();
    switchChanges = false;
    state.toggle();
    EXPECT_EQ(switches, (std::vector<bool> { false, true }));
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(FlowModeStateTest, TheMonitorsToggleAnnouncesTheChangeAndCountsItAsItsOwn)
{
    int announced = 0;
    FlowModeState monitor { { settings.app, nullptr, settings.center, [this] { return flow; },
        [this](bool) { return switchChanges; }, [this](UsageEvent event) { events.push_back(std::move(event)); },
        UsageEvent::FlowSource::contextMonitor, [&] { ++announced; } } };
    monitor.refresh();
    monitor.toggle();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(events, std::vector<UsageEvent> { UsageEvent::FlowModeTurnedOn { UsageEvent::FlowSource::contextMonitor } });

    switchChanges = false; // another program got there first
    monitor.toggle();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(events.size(), 1u);
}

} // namespace
} // namespace quorvel

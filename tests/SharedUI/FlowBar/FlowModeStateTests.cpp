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

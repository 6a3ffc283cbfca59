#include "QuorvelHelper/Recording/FlowAutoOff.hpp"

#include "AppSupport/AppChannel.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"

namespace quorvel {
namespace {

class FlowAutoOffTest : public test::HelperTest {
protected:
    std::shared_ptr<FlowAutoOff> autoOff = FlowAutoOff::make({ clock, main, center, awayEvents, postSoon });
    int flowClockChanges = 0;
    NotificationObserver flowClock = center->addObserver(
        FlowAutoOff::flowClockDidChange, std::nullopt, [this](const Notification&) { ++flowClockChanges; });
};

TEST_F(FlowAutoOffTest, AManualFlowGoesOffWhenTheAbsenceReachesTheHours)
{
    // Away since 13:00 with the default of 3 hours; the check runs at 15:59.
    setManualFlowOn(at(-3600));
    RecordingSettings::setFlowAwaySince(at(3 * 3600));
    clock->advance(5 * 3600 + 59 * 60);
    autoOff->start();
    settle();
    EXPECT_TRUE(autoOff->hasPendingDeadline());
    EXPECT_TRUE(AppChannel::flowOverride());

    advance(59);
    EXPECT_TRUE(AppChannel::flowOverride());
    advance(1);
    EXPECT_FALSE(AppChannel::flowOverride());
    EXPECT_FALSE(autoOff->hasPendingDeadline());
    EXPECT_EQ(flowClockChanges, 1);
    EXPECT_EQ(stateChanges(), 1u);
}

TEST_F(FlowAutoOffTest, OtherStatesHaveNoDeadline)
{
    struct Case {
        const char* name;
        int hours;
        bool manual;
        bool away;
    };
    for (const auto& [name, hours, manual, away] : std::vector<Case> {
             { "auto-off never", 0, true, true },
             { "flow from the schedule", 1, false, true },
             { "nobody away", 1, true, false },
         }) {
        SCOPED_TRACE(name);
        standard->set("flowAutoOffHours", SettingsValue(hours));
        if (manual)
            setManualFlowOn(at(-86400));
        else
            AppChannel::setFlowOverride(std::nullopt);
        RecordingSettings::setFlowAwaySince(away ? std::optional(at(-86400)) : std::nullopt);
        autoOff->evaluate();
        EXPECT_FALSE(autoOff->hasPendingDeadline());
        EXPECT_EQ(AppChannel::flowOverride().has_value(), manual);
        EXPECT_EQ(stateChanges(), 0u);
    }
}

TEST_F(FlowAutoOffTest, ASettingsChangeReevaluates)
{
    setManualFlowOn(at(-86400));
    autoOff->start();
    settle();
    EXPECT_FALSE(autoOff->hasPendingDeadline());

    // The away start written at the last quit is long past: a settings change switches flow off.
    RecordingSettings::setFlowAwaySince(at(-5 * 3600));
    settle();
    EXPECT_FALSE(AppChannel::flowOverride());
    EXPECT_EQ(stateChanges(), 1u);
}

} // namespace
} // namespace quorvel

#include "QuorvelHelper/Nudge/NudgeWindow.hpp"

#include "AppSupport/AppChannel.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using ReturnReason = NudgeWindowPolicy::ReturnReason;

// A panel that remembers what the controller asked of it.
struct PanelLog {
    int made = 0;
    int shown = 0;
    int orderedOut = 0;
    std::vector<std::pair<double, double>> placed;
    NudgeWindow::ViewActions actions;
};

class TestPanel : public NudgeWindow::Panel {
public:
    explicit TestPanel(PanelLog& log) : log_(log) {}
    void show() override { ++log_.shown; }
    void orderOut() override { ++log_.orderedOut; }
    void place(double width, double height) override { log_.placed.emplace_back(width, height); }

private:
    PanelLog& log_;
};

ContextRecord record(std::int64_t id, double lastActivity,
    ContextProductivity productivity = ContextProductivity::productive)
{
    ContextRecord result;
    result.id = id;
    result.name = "Context " + std::to_string(id);
    result.productivity = productivity;
    result.lastActivityAt = Date(1741946400 + lastActivity);
    return result;
}

// The controller over the fixture's settings (recording on, a manual flow) with a test panel,
// recording usage events and what it opened.
class NudgeWindowTest : public test::HelperTest {
protected:
    NudgeWindowTest()
    {
        enableRecording();
        setManualFlowOn(at(-60));
        settle();
        nudge = makeNudge();
        nudge->startObserving();
    }

    std::shared_ptr<NudgeWindow> makeNudge()
    {
        NudgeWindow::Hooks hooks;
        hooks.makePanel = [this](NudgeWindowModel&, NudgeWindow::ViewActions actions) {
            ++panel.made;
            panel.actions = std::move(actions);
            return std::make_unique<TestPanel>(panel);
        };
        hooks.openEnvironment = [this](const WorkEnvironment& environment) {
            opened.push_back(environment.bundleID);
            return environment.bundleID != "gone.app";
        };
        hooks.showContextInMainApp = [this](std::int64_t id) { shownInApp.push_back(id); };
        hooks.setProductive = [this](std::int64_t id) { madeProductive.push_back(id); };
        hooks.track = [this](UsageEvent event) { events.push_back(std::move(event)); };
        hooks.trackClick = [this](UsageEvent::Control control) { events.push_back(UsageEvent::ButtonClicked { control }); };
        return NudgeWindow::make({ clock, main, center, &NudgeWindow::Settings::current, 0.5 }, std::move(hooks));
    }

    // A watcher report of these open contexts.
    void report(std::vector<ContextRecord> open, NudgeWindow::Input input = {},
        std::vector<ContextRecord> newlyOpened = {})
    {
        input.open = std::move(open);
        std::map<std::int64_t, WorkEnvironment> environments;
        for (const auto& record : input.open)
            environments[record.id] = WorkEnvironment { "app." + std::to_string(record.id), std::nullopt, std::nullopt };
        nudge->report(std::move(input), std::nullopt, std::move(environments), newlyOpened);
    }

    void setAlways(bool on) { standard->set(ContextSettings::Keys::nudgeWindowAlways, SettingsValue(on)); }

    // The settings were changed in this process or another: the controller re-reads them.
    void settingsChanged()
    {
        center->post(UserDefaults::didChangeNotification);
        settle();
    }

    std::size_t count(const UsageEvent& event) const
    {
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
    }

    PanelLog panel;
    std::vector<std::string> opened;
    std::vector<std::int64_t> shownInApp;
    std::vector<std::int64_t> madeProductive;
    std::vector<UsageEvent> events;
    std::shared_ptr<NudgeWindow> nudge;
};

TEST_F(NudgeWindowTest, ListsOpenProductiveContextsNewestFirstAndShowsForAReturn)
{
    EXPECT_FALSE(nudge->isShown());
    NudgeWindow::Input input;
    input.returnReason = ReturnReason::desk;
    report({ record(1, -300), record(2, -10), record(3, -5, ContextProductivity::unproductive) }, input);

    EXPECT_TRUE(nudge->isShown());
    EXPECT_EQ(panel.made, 1);
    EXPECT_EQ(panel.shown, 1);
    ASSERT_EQ(nudge->model().contexts().size(), 2u);
    EXPECT_EQ(nudge->model().contexts()[0].id, 2);
    EXPECT_EQ(nudge->model().contexts()[1].id, 1);
    EXPECT_EQ(nudge->model().returnReason(), ReturnReason::desk);
    EXPECT_EQ(count(UsageEvent::NudgeWindowShown { UsageEvent::NudgeWindowTrigger::returnToDesk }), 1u);
}

TEST_F(NudgeWindowTest, AReturnReasonCountsForOneDecisionOnly)
{
    enableRecording(false);
    settle();
    NudgeWindow::Input input;
    input.returnReason = ReturnReason::contextClose;
    report({ record(1, -60) }, input); // unavailable: hidden, and the reason is spent
    EXPECT_FALSE(nudge->isShown());

    enableRecording(true);
    settingsChanged();
    EXPECT_FALSE(nudge->isShown());
    EXPECT_EQ(panel.made, 0);
}

TEST_F(NudgeWindowTest, UnavailableSettingsHideTheAlwaysCard)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<ContextRecord> open;
    };
    const std::vector<Case> cases {
        { "no productive context", [] {}, { record(1, -60, ContextProductivity::unproductive) } },
        { "recording off", [this] { enableRecording(false); }, { record(1, -60) } },
        { "recording paused",
            [this] { shared()->set("recordingPausedUntil", SettingsValue(at(3600))); },
            { record(1, -60) } },
    };
    for (const auto& [name, change, open] : cases) {
        SCOPED_TRACE(name);
        enableRecording(true);
        shared()->removeObject("recordingPausedUntil");
        setAlways(true);
        settingsChanged();
        report({ record(1, -60) });
        ASSERT_TRUE(nudge->isShown());
        change();
        settingsChanged();
        report(open);
        EXPECT_FALSE(nudge->isShown());
    }

    // Flow mode off hides the card unless "always" is on.
    report({ record(1, -60) });
    enableRecording(true);
    shared()->removeObject("recordingPausedUntil");
    settingsChanged();
    ASSERT_TRUE(nudge->isShown());
    AppChannel::setFlowOverride(FlowOverride::off(at(3600)));
    setAlways(false);
    center->post(FlowAutoOff::flowClockDidChange);
    settle();
    EXPECT_FALSE(nudge->isShown());
}

TEST_F(NudgeWindowTest, UnproductiveNudgesFollowTheirSetting)
{
    NudgeWindow::Input input;
    input.unproductive = NudgeWindowPolicy::Streak { at(-600), 600 };
    standard->set(ContextSettings::Keys::nudgeWindowOnUnproductive, SettingsValue(false));
    settingsChanged();
    report({ record(1, -60) }, input);
    EXPECT_FALSE(nudge->isShown());

    standard->set(ContextSettings::Keys::nudgeWindowOnUnproductive, SettingsValue(true));
    settingsChanged();
    report({ record(1, -60) }, input);
    EXPECT_TRUE(nudge->isShown());
    EXPECT_EQ(count(UsageEvent::NudgeWindowShown { UsageEvent::NudgeWindowTrigger::unproductive }), 1u);
}

TEST_F(NudgeWindowTest, OverBudgetCountsProductiveContextsAgainstTheBudget)
{
    standard->set(ContextSettings::Keys::nudgeWindowOnOverBudget, SettingsValue(true));
    settingsChanged();
    const std::vector<ContextRecord> three { record(1, -60), record(2, -50), record(3, -40) };
    report(three, {}, { three[2] });
    EXPECT_FALSE(nudge->isShown());
    EXPECT_EQ(nudge->model().budget(), 3);

    auto four = three;
    four.push_back(record(4, -30));
    report(four, {}, { four[3] });
    EXPECT_TRUE(nudge->isShown());
    EXPECT_EQ(count(UsageEvent::NudgeWindowShown { UsageEvent::NudgeWindowTrigger::overBudget }), 1u);

    standard->set(ContextSettings::Keys::productiveBudget, SettingsValue(4));
    settingsChanged();
    EXPECT_EQ(nudge->model().budget(), 4);
    EXPECT_FALSE(nudge->isShown());
}

TEST_F(NudgeWindowTest, SnoozeHidesUntilItsEndThenTheUpdateMayShowAgain)
{
    setAlways(true);
    settingsChanged();
    report({ record(1, -60) });
    ASSERT_TRUE(nudge->isShown());

    panel.actions.snooze(10);
    EXPECT_FALSE(nudge->isShown());
    EXPECT_EQ(panel.orderedOut, 1);
    EXPECT_EQ(count(UsageEvent::NudgeWindowSnoozed { 10 }), 1u);

    advance(9 * 60);
    report({ record(1, -60) });
    EXPECT_FALSE(nudge->isShown());

    advance(60); // the snooze task's own update
    EXPECT_TRUE(nudge->isShown());
    EXPECT_EQ(panel.made, 1);
    EXPECT_EQ(panel.shown, 2);
}

TEST_F(NudgeWindowTest, ANewerSnoozeReplacesTheOlder)
{
    setAlways(true);
    settingsChanged();
    report({ record(1, -60) });
    panel.actions.snooze(5);
    panel.actions.snooze(30);
    advance(5 * 60);
    EXPECT_FALSE(nudge->isShown());
    advance(25 * 60);
    EXPECT_TRUE(nudge->isShown());
}

TEST_F(NudgeWindowTest, TwoQuickReturnsOpenOnceAndTheCardClosesAfterwards)
{
    setAlways(true);
    settingsChanged();
    report({ record(1, -60), record(2, -30) });
    nudge->model().setSelection({ 1 });
    nudge->model().setHoveredID(2);
    nudge->model().setCardHovered(true);

    panel.actions.returnToContext(1);
    panel.actions.returnToContext(2);
    panel.actions.showDetail(2); // refused while closing
    EXPECT_EQ(opened, std::vector<std::string> { "app.1" });
    EXPECT_TRUE(shownInApp.empty());
    EXPECT_TRUE(nudge->model().isClosing());
    EXPECT_EQ(count(UsageEvent::ContextReturned { UsageEvent::ReturnSource::nudgeWindow }), 1u);
    EXPECT_TRUE(nudge->isShown());

    advance(0.5);
    EXPECT_FALSE(nudge->isShown());
    EXPECT_FALSE(nudge->model().isClosing());
    EXPECT_TRUE(nudge->model().selection().empty());
    EXPECT_EQ(nudge->model().hoveredID(), std::nullopt);
    EXPECT_FALSE(nudge->model().isCardHovered());
    EXPECT_EQ(nudge->model().hideCount(), 1);
    EXPECT_TRUE(nudge->policyState().dismissal.untilNewOpen);
}

TEST_F(NudgeWindowTest, AReturnThatCannotOpenLeavesTheCard)
{
    setAlways(true);
    settingsChanged();
    report({ record(1, -60) });
    auto environments = nudge->model().environments();
    environments[1].bundleID = "gone.app";
    nudge->model().setEnvironments(environments);

    panel.actions.returnToContext(1);
    panel.actions.returnToContext(7); // no work environment
    EXPECT_FALSE(nudge->model().isClosing());
    EXPECT_TRUE(events.size() == 0 || count(UsageEvent::ContextReturned { UsageEvent::ReturnSource::nudgeWindow }) == 0);
    advance(1);
    EXPECT_TRUE(nudge->isShown());
}

TEST_F(NudgeWindowTest, DetailMarkProductiveAndCloseDismiss)
{
    setAlways(true);
    settingsChanged();
    const std::vector<ContextRecord> open { record(1, -60) };
    report(open);
    panel.actions.showDetail(1);
    EXPECT_EQ(shownInApp, std::vector<std::int64_t> { 1 });
    EXPECT_EQ(count(UsageEvent::ButtonClicked { UsageEvent::Control::nudgeWindowShowDetail }), 1u);
    EXPECT_FALSE(nudge->isShown());

    report(open, {}, open); // a newly opened context brings the always card back
    ASSERT_TRUE(nudge->isShown());
    panel.actions.markProductive(1);
    EXPECT_EQ(madeProductive, std::vector<std::int64_t> { 1 });
    EXPECT_FALSE(nudge->isShown());

    report(open, {}, open);
    ASSERT_TRUE(nudge->isShown());
    panel.actions.close();
    EXPECT_EQ(count(UsageEvent::nudgeWindowDismissed), 1u);
    EXPECT_FALSE(nudge->isShown());
    EXPECT_EQ(nudge->model().hideCount(), 3);
    EXPECT_EQ(panel.made, 1);
}

TEST_F(NudgeWindowTest, AnUnchangedSettingsNotificationRunsNoUpdate)
{
    setAlways(true);
    settingsChanged();
    report({ record(1, -60) });
    nudge->model().setSelection({ 1, 99 }); // an update would drop 99
    settingsChanged();
    EXPECT_EQ(nudge->model().selection(), (std::set<std::int64_t> { 1, 99 }));

    report({ record(1, -60) });
    EXPECT_EQ(nudge->model().selection(), std::set<std::int64_t> { 1 });
}

TEST_F(NudgeWindowTest, ReportedSizesPlaceThePanelOnlyWhileTheCardSizesItself)
{
    setAlways(true);
    settingsChanged();
    report({ record(1, -60) });
    panel.actions.sizeChanged(344, 200);
    nudge->model().setFillsWindow(true);
    panel.actions.sizeChanged(344, 260);
    EXPECT_EQ(panel.placed, (std::vector<std::pair<double, double>> { { 344, 200 } }));
}

TEST_F(NudgeWindowTest, NothingHappensBeforeTheFirstReportOrAfterTheControllerIsGone)
{
    setAlways(true);
    settingsChanged();
    EXPECT_FALSE(nudge->isShown());
    nudge->update();
    EXPECT_FALSE(nudge->isShown());

    report({ record(1, -60) });
    const auto actions = panel.actions;
    nudge.reset();
    actions.close();
    actions.returnToContext(1);
    EXPECT_TRUE(opened.empty());
}

} // namespace
} // namespace quorvel

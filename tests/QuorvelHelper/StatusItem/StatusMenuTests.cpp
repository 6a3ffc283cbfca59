#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "QuorvelHelper/StatusItem/StatusMenu.hpp"

namespace quorvel {
namespace {

using Action = StatusMenu::Action;
using Entry = StatusMenu::Entry;
using testing::ElementsAre;

constexpr Date now { 1'700'049'600 }; // 12:00 UTC

// Without string tables every text reads as its key (a key with arguments as the arguments).
std::vector<std::string> titles(const std::vector<Entry>& entries)
{
    std::vector<std::string> result;
    for (const Entry& entry : entries)
        result.push_back(entry.isSeparator ? "---" : entry.title);
    return result;
}

ContextRecord context(std::int64_t id, double minutesAgo, ContextProductivity productivity = ContextProductivity::productive)
{
    ContextRecord record;
    record.id = id;
    record.name = "C" + std::to_string(id);
    record.productivity = productivity;
    record.lastActivityAt = now.adding(-minutesAgo * 60);
    record.isNameSetByUser = true;
    return record;
}

class StatusMenuTest : public testing::Test {
protected:
    StatusMenu::Inputs inputs { .appDisplayName = "Quorvel", .now = now, .calendar = AppCalendar("en_US", "UTC") };
};

TEST_F(StatusMenuTest, WithNothingOpenTheMenuStartsWithTheFlowSwitch)
{
    const auto menu = StatusMenu::build(inputs);
    EXPECT_THAT(titles(menu),
        ElementsAre("flowModeTurnOn", "recordingPauseMenu", "---", "Quorvel", "contextMonitorTitle", "statusMenuQuit"));
    EXPECT_EQ(menu[0].action, Action::turnFlowOn);
    EXPECT_EQ(menu[3].action, Action::openMainApp);
    EXPECT_FALSE(menu[4].enabled); // the monitor waits for the onboarding
    EXPECT_EQ(menu[5].action, Action::quit);

    // The pause lengths in four groups.
    const auto& pause = menu[1].submenu;
    ASSERT_EQ(pause.size(), 12u);
    EXPECT_TRUE(pause[3].isSeparator && pause[8].isSeparator && pause[10].isSeparator);
    EXPECT_EQ(pause[0].pauseOption, RecordingPause::Option::minutes(5));
    EXPECT_EQ(pause[0].action, Action::pauseRecording);
    EXPECT_EQ(pause[11].pauseOption, RecordingPause::Option::indefinite());

    inputs.isOnboardingComplete = true;
    EXPECT_TRUE(StatusMenu::build(inputs)[4].enabled);
}

TEST_F(StatusMenuTest, ProblemsComeFirstThenProductiveContextsNewestFirstThenTheUnproductiveOnes)
{
    inputs.recordingProblem = RecordingProblem::diskFull;
    inputs.problemLines = { "modelAssignmentNeeded", "Local: offline" };
    inputs.openContexts = { context(1, 30), context(2, 5, ContextProductivity::unproductive), context(3, 10),
        context(4, 10), context(5, 90, ContextProductivity::unproductive) };
    inputs.currentContextID = 3;
    const auto menu = StatusMenu::build(inputs);
    EXPECT_THAT(titles(menu),
        ElementsAre("recordingDiskFull", "modelAssignmentNeeded", "Local: offline", "---", "C3", "C4", "C1", "---",
            "contextProductivityUnproductive 2", "---", "flowModeTurnOn", "recordingPauseMenu", "---", "Quorvel",
            "contextMonitorTitle", "statusMenuQuit"));
    EXPECT_EQ(menu[0].action, Action::none);
    EXPECT_TRUE(menu[0].enabled);
    EXPECT_EQ(menu[4].contextID, 3);
    EXPECT_EQ(menu[4].action, Action::returnToContext);
    EXPECT_EQ(menu[4].badge, "nudgeWindowTimeNow"); // the current context
    EXPECT_EQ(menu[5].badge, "10"); // minutes ago
    EXPECT_THAT(titles(menu[8].submenu), ElementsAre("C2", "C5"));

    // A full disk alone, and while recording waits for flow (when it does not record anyway).
    inputs.problemLines.clear();
    EXPECT_THAT(titles(StatusMenu::build(inputs)), testing::IsSupersetOf({ "recordingDiskFull" }));
    inputs.openContexts.clear();
    EXPECT_EQ(titles(StatusMenu::build(inputs))[0], "recordingDiskFull");
    inputs.recordingProblem = RecordingProblem::storeUnavailable;
    EXPECT_EQ(titles(StatusMenu::build(inputs))[0], "recordingStoreUnavailable");
    inputs.recordingProblem = RecordingProblem::diskFull;
    inputs.stop = RecordingStop::flowOff(std::nullopt);
    EXPECT_EQ(titles(StatusMenu::build(inputs))[0], "flowModeTurnOn");
}

TEST_F(StatusMenuTest, OnlyUnproductiveContextsHaveNoSeparatorBeforeTheirGroup)
{
    inputs.openContexts = { context(1, 1, ContextProductivity::unproductive) };
    EXPECT_THAT(titles(StatusMenu::build(inputs)),
        ElementsAre("contextProductivityUnproductive 1", "---", "flowModeTurnOn", "recordingPauseMenu", "---",
            "Quorvel", "contextMonitorTitle", "statusMenuQuit"));
}

TEST_F(StatusMenuTest, ADetectedPinnedContextCarriesBothMarksAndSaysThem)
{
    ContextRecord record = context(1, 120);
    record.isNameSetByUser = false;
    record.isPinned = true;
    const auto entries = StatusMenu::contextEntries({ record }, inputs);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, std::string(StatusMenu::detectedMark) + " C1 " + StatusMenu::pinnedMark);
    EXPECT_EQ(entries[0].accessibilityTitle, "C1, contextMarkDetected, contextMarkPinned, 2");
}

// A tray's menu item holds no picture: the project is named after the marks, and spoken after them.
TEST_F(StatusMenuTest, AContextOfAProjectNamesItsProject)
{
    ContextRecord record = context(1, 120);
    record.isPinned = true;
    record.projectID = 7;
    ContextRecord other = context(2, 60);
    other.projectID = 9; // a project the catalog does not have
    inputs.project = [](std::optional<std::int64_t> id) -> std::optional<ProjectRecord> {
        if (id != 7)
            return std::nullopt;
        ProjectRecord project;
        project.id = 7;
        project.name = "Launch";
        return project;
    };
    const auto entries = StatusMenu::contextEntries({ record, other }, inputs);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "C1 " + std::string(StatusMenu::pinnedMark) + StatusMenu::projectSeparator + "Launch");
    EXPECT_EQ(entries[0].accessibilityTitle, "C1, contextMarkPinned, Launch, 2");
    EXPECT_EQ(entries[1].title, "C2");
}

TEST_F(StatusMenuTest, APauseOffersResumeAndRecordingWaitingForFlowOffersNeither)
{
    inputs.stop = RecordingStop::paused(RecordingPause::indefiniteDate);
    inputs.flow.phase = FlowState::Phase::on;
    inputs.flow.endsAt = now.adding(3600);
    auto menu = StatusMenu::build(inputs);
    EXPECT_THAT(titles(menu),
        ElementsAre(inputs.flow.statusText(now, inputs.calendar, inputs.language, inputs.timeLocale), "flowModeTurnOff",
            "recordingPauseStatusIndefinite", "recordingResume", "---", "Quorvel", "contextMonitorTitle",
            "statusMenuQuit"));
    EXPECT_FALSE(menu[0].enabled);
    EXPECT_EQ(menu[1].action, Action::turnFlowOff);
    EXPECT_FALSE(menu[2].enabled);
    EXPECT_EQ(menu[3].action, Action::resumeRecording);

    inputs.stop = RecordingStop::flowOff(std::nullopt);
    inputs.flow = {};
    EXPECT_THAT(titles(StatusMenu::build(inputs)),
        ElementsAre("flowModeTurnOn", "---", "Quorvel", "contextMonitorTitle", "statusMenuQuit"));
}

} // namespace
} // namespace quorvel

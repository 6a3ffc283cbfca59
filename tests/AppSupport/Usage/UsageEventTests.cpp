#include "AppSupport/Usage/UsageEvent.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/Json.hpp"
#include "ModelCore/ModelFailure.hpp"

namespace quorvel {
namespace {

using E = UsageEvent;

Json json(const E::Properties& properties)
{
    Json object = Json::object();
    for (const auto& [key, value] : properties)
        std::visit([&, key = key](const auto& held) { object[key] = held; }, value);
    return object;
}

TEST(UsageEvent, NamesAndPropertiesOfEveryCase)
{
    const struct {
        E event;
        const char* name;
        const char* properties;
    } cases[] = {
        { E::OnboardingStepCompleted { E::OnboardingStep::screenRecording, E::OnboardingResult::notGranted },
            "onboarding_step_completed", R"({"result":"not_granted","step":"screen_recording"})" },
        { E::PermissionGateShown { { E::Permission::screenRecording, E::Permission::accessibility } },
            "permission_gate_shown", R"({"missing":["screen_recording","accessibility"]})" },
        { E::PermissionGateShown {}, "permission_gate_shown", R"({"missing":[]})" },
        { E::ModelConnected { E::Provider::openrouter }, "model_connected", R"({"provider":"openrouter"})" },
        { E::NudgeWindowShown { E::NudgeWindowTrigger::returnToDesk }, "nudge_window_shown",
            R"({"trigger":"return_to_desk"})" },
        { E::NudgeWindowSnoozed { 15 }, "nudge_window_snoozed", R"({"minutes":15})" },
        { E::ContextReturned { E::ReturnSource::menuBar }, "context_returned", R"({"source":"menu_bar"})" },
        { E::ContextMonitorOpened { E::MonitorSource::shortcut }, "context_monitor_opened",
            R"({"source":"shortcut"})" },
        { E::ContextClosed { E::CloseSource::mainWindow, 1 }, "context_closed",
            R"({"count":1,"source":"main_window"})" },
        { E::ContextCreated { E::CreateSource::iphone }, "context_created", R"({"source":"iphone"})" },
        { E::ProductivityCorrected { E::Productivity::unproductive, E::CorrectionSource::nudgeWindow },
            "productivity_corrected", R"({"source":"nudge_window","to":"unproductive"})" },
        { E::ProjectReassigned { E::ProjectAssignment::automatic, E::ProjectTarget::none }, "project_reassigned",
            R"({"from":"auto","to":"none"})" },
        { E::ContextFlagged { E::FlagTarget::session }, "context_flagged", R"({"target":"session"})" },
        { E::ContextSplit { E::SplitTarget::newContext }, "context_split", R"({"to":"new"})" },
        { E::ModelCallFailed { E::ModelTask::quick, std::nullopt, E::FailureReason::timedOut }, "model_call_failed",
            R"({"reason":"timed_out","task":"quick"})" },
        { E::ModelCallFailed { E::ModelTask::logActivity, E::Provider::gemini, E::FailureReason::codexNotLoggedIn },
            "model_call_failed", R"({"provider":"gemini","reason":"codex_not_logged_in","task":"log_activity"})" },
        { E::RecordingPaused { E::PauseSource::menuBar, E::PauseDuration::twelveHours }, "recording_paused",
            R"({"duration":"12h","source":"menu_bar"})" },
        { E::RecordingResumed { E::PauseSource::mainWindow }, "recording_resumed", R"({"source":"main_window"})" },
        { E::FlowModeTurnedOn { E::FlowSource::contextMonitor }, "flow_mode_turned_on",
            R"({"source":"context_monitor"})" },
        { E::FlowModeTurnedOff { E::FlowSource::menuBar }, "flow_mode_turned_off", R"({"source":"menu_bar"})" },
        { E::CalendarDateSelected { -3 }, "calendar_date_selected", R"({"days_from_today":-3})" },
        { E::ButtonClicked { E::Control::settingsIphoneConnect }, "button_clicked",
            R"({"button":"settings_iphone_connect"})" },
        { E::MobileScreenViewed { E::MobileScreen::contextDetail }, "screen_viewed",
            R"({"screen":"context_detail"})" },
        { E::MobileButtonClicked { E::MobileControl::statsProductivityToggle }, "button_clicked",
            R"({"button":"stats_productivity_toggle"})" },
        { E::onboardingCompleted, "onboarding_completed", "{}" },
        { E::nudgeWindowDismissed, "nudge_window_dismissed", "{}" },
        { E::contextMerged, "context_merged", "{}" },
        { E::contextRenamed, "context_renamed", "{}" },
        { E::contextDeleted, "context_deleted", "{}" },
        { E::statsViewed, "stats_viewed", "{}" },
        { E::projectCreated, "project_created", "{}" },
        { E::projectDeleted, "project_deleted", "{}" },
        { E::appOpened, "app_opened", "{}" },
    };
    for (const auto& item : cases) {
        EXPECT_EQ(item.event.name(), item.name);
        EXPECT_EQ(canonicalJson(json(item.event.properties())), item.properties) << item.name;
    }
    // Counts are numbers, never texts.
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(
        E(E::ContextClosed { E::CloseSource::mainWindow, 1 }).properties().at("count")));
}

TEST(UsageEvent, EqualityIsByCaseAndValues)
{
    EXPECT_EQ(E(E::ContextClosed { E::CloseSource::mainWindow, 1 }), E(E::ContextClosed { E::CloseSource::mainWindow, 1 }));
    EXPECT_NE(E(E::ContextClosed { E::CloseSource::mainWindow, 1 }), E(E::ContextClosed { E::CloseSource::mainWindow, 2 }));
    EXPECT_NE(E(E::ButtonClicked { E::Control::dayNext }), E(E::MobileButtonClicked { E::MobileControl::homeContextAdd }));
    EXPECT_NE(E(E::contextMerged), E(E::contextRenamed));
}

TEST(UsageEvent, DaySummaryAlwaysHasItsFortyOneCounts)
{
    const auto empty = E(E::DaySummary {}).properties();
    EXPECT_EQ(empty.size(), 41u);
    for (const auto& [key, value] : empty)
        EXPECT_EQ(value, E::Value(std::int64_t { 0 })) << key;

    E::DaySummary summary;
    summary.recordedMinutes = 412;
    summary.budget = 3;
    summary.modelCalls = { { E::ModelTask::logActivity, 7 } };
    summary.modelFailures = { { E::ModelTask::custom, 2 } };
    summary.mcpCalls = { { E::MCPTool::setFlowMode, 4 } };
    const auto properties = E(summary).properties();
    EXPECT_EQ(properties.size(), 41u);
    EXPECT_EQ(properties.at("recorded_minutes"), E::Value(std::int64_t { 412 }));
    EXPECT_EQ(properties.at("budget"), E::Value(std::int64_t { 3 }));
    EXPECT_EQ(properties.at("model_calls_log_activity"), E::Value(std::int64_t { 7 }));
    EXPECT_EQ(properties.at("model_failures_custom"), E::Value(std::int64_t { 2 }));
    EXPECT_EQ(properties.at("mcp_set_flow_mode"), E::Value(std::int64_t { 4 }));
    EXPECT_EQ(properties.at("mcp_list_contexts"), E::Value(std::int64_t { 0 }));
    for (const char* key : { "max_open_productive", "max_open_total", "over_budget_minutes", "contexts_detected",
             "contexts_auto_closed", "model_calls_quick", "model_failures_memory" })
        EXPECT_TRUE(properties.contains(key)) << key;
}

// Every raw value makes its case again; other letter case or hyphens make nothing.
template <RawValueEnum Enum> void expectRawValuesRoundTrip(std::size_t count)
{
    const auto cases = allCases<Enum>();
    EXPECT_EQ(cases.size(), count);
    std::set<std::string_view> seen;
    for (const auto value : cases) {
        const auto raw = rawValue(value);
        EXPECT_TRUE(seen.insert(raw).second) << raw;
        EXPECT_EQ(fromRawValue<Enum>(raw), value) << raw;
        std::string upper(raw);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != raw) {
            EXPECT_FALSE(fromRawValue<Enum>(upper)) << upper;
        }
        std::string hyphenated(raw);
        std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
        if (hyphenated != raw) {
            EXPECT_FALSE(fromRawValue<Enum>(hyphenated)) << hyphenated;
        }
    }
}

TEST(UsageEvent, RawValuesConvertBothWays)
{
    expectRawValuesRoundTrip<E::OnboardingStep>(5);
    expectRawValuesRoundTrip<E::OnboardingResult>(5);
    expectRawValuesRoundTrip<E::Permission>(2);
    expectRawValuesRoundTrip<E::Provider>(6);
    expectRawValuesRoundTrip<E::NudgeWindowTrigger>(4);
    expectRawValuesRoundTrip<E::ReturnSource>(4);
    expectRawValuesRoundTrip<E::MonitorSource>(3);
    expectRawValuesRoundTrip<E::CloseSource>(3);
    expectRawValuesRoundTrip<E::CreateSource>(2);
    expectRawValuesRoundTrip<E::Productivity>(2);
    expectRawValuesRoundTrip<E::CorrectionSource>(2);
    expectRawValuesRoundTrip<E::ProjectAssignment>(3);
    expectRawValuesRoundTrip<E::ProjectTarget>(2);
    expectRawValuesRoundTrip<E::FlagTarget>(2);
    expectRawValuesRoundTrip<E::SplitTarget>(2);
    expectRawValuesRoundTrip<E::ModelTask>(7);
    expectRawValuesRoundTrip<E::FailureReason>(11);
    expectRawValuesRoundTrip<E::PauseSource>(2);
    expectRawValuesRoundTrip<E::FlowSource>(3);
    expectRawValuesRoundTrip<E::PauseDuration>(9);
    expectRawValuesRoundTrip<E::MobileScreen>(5);
    expectRawValuesRoundTrip<E::MCPTool>(20);
    expectRawValuesRoundTrip<E::Control>(99);
    expectRawValuesRoundTrip<E::MobileControl>(25);

    EXPECT_EQ(rawValue(allCases<E::Control>().front()), "day_previous");
    EXPECT_EQ(rawValue(allCases<E::Control>().back()), "nudge_window_show_detail");
    EXPECT_EQ(rawValue(E::Control::contextMonitorClosedMore), "context_monitor_closed_more");
    EXPECT_EQ(rawValue(allCases<E::MobileControl>().back()), "detail_note_delete");
    EXPECT_FALSE(fromRawValue<E::ProjectAssignment>("automatic"));
    EXPECT_FALSE(fromRawValue<E::PauseDuration>("5M"));
}

TEST(UsageEvent, PauseDurations)
{
    using D = E::PauseDuration;
    EXPECT_EQ(E::pauseDuration(std::nullopt), D::indefinite);
    EXPECT_EQ(E::pauseDuration(5), D::fiveMinutes);
    EXPECT_EQ(E::pauseDuration(1440), D::oneDay);
    for (const std::int64_t minutes : { 0, 45, -5, 2880 })
        EXPECT_EQ(E::pauseDuration(minutes), std::nullopt) << minutes;

    using Option = RecordingPause::Option;
    EXPECT_EQ(E::pauseDuration(Option::minutes(10)), D::tenMinutes);
    EXPECT_EQ(E::pauseDuration(Option::hours(6)), D::sixHours);
    EXPECT_EQ(E::pauseDuration(Option::days(1)), D::oneDay);
    EXPECT_EQ(E::pauseDuration(Option::days(2)), std::nullopt);
    EXPECT_EQ(E::pauseDuration(Option::hours(3)), std::nullopt);
    EXPECT_EQ(E::pauseDuration(Option::indefinite()), D::indefinite);
    // Every option the pause menu offers has a duration.
    for (const auto& group : RecordingPause::optionGroups())
        for (const auto& option : group)
            EXPECT_TRUE(E::pauseDuration(option)) << option.count;
}

TEST(UsageEvent, FailureReasonsOfModelFailures)
{
    using Code = ModelFailure::Code;
    using R = E::FailureReason;
    const struct {
        ModelFailure failure;
        R expected;
    } cases[] = {
        { ModelFailure(Code::connectionMissing), R::connectionMissing },
        { ModelFailure(Code::codexNotFound), R::codexNotFound },
        { ModelFailure(Code::codexNotLoggedIn), R::codexNotLoggedIn },
        { ModelFailure(Code::keyRejected), R::keyRejected },
        { ModelFailure(Code::unreachable), R::unreachable },
        { ModelFailure(Code::timedOut), R::timedOut },
        { ModelFailure(Code::rateLimited), R::rateLimited },
        { ModelFailure(Code::serverError), R::serverError },
        { ModelFailure(Code::malformedResponse), R::malformedResponse },
        { ModelFailure(Code::codexFailed), R::codexFailed },
        { ModelFailure(Code::rejected), R::rejected },
        { ModelFailure::rejected(LocalizedText::verbatim("model not found")), R::rejected },
    };
    for (const auto& item : cases)
        EXPECT_EQ(E::failureReason(item.failure), item.expected) << rawValue(item.failure.code());
}

TEST(UsageEvent, NudgeWindowTriggers)
{
    using T = E::NudgeWindowTrigger;
    using State = NudgeWindowPolicy::State;
    EXPECT_EQ(E::nudgeWindowTrigger(State { .isShown = true, .isManuallyShown = true }, true), std::nullopt);
    EXPECT_EQ(E::nudgeWindowTrigger(State { .isShown = true, .alwaysShows = true, .isReturning = true }, false),
        T::returnToDesk);
    EXPECT_EQ(E::nudgeWindowTrigger(State { .isShown = true, .alwaysShows = true }, true), T::returnToDesk);
    EXPECT_EQ(E::nudgeWindowTrigger(State { .isShown = true, .alwaysShows = true, .isOverBudgetShown = true }, false),
        T::always);
    EXPECT_EQ(E::nudgeWindowTrigger(State { .isShown = true, .alwaysShows = false, .isOverBudgetShown = true }, false),
        T::overBudget);
    EXPECT_EQ(E::nudgeWindowTrigger(State { .isShown = true }, false), T::unproductive);
}

} // namespace
} // namespace quorvel

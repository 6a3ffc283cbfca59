#include "AppSupport/Usage/UsageEvent.hpp"

#include <algorithm>
#include <array>

#include "ModelCore/ModelFailure.hpp"

namespace quorvel {
namespace {

using E = UsageEvent;
using Properties = UsageEvent::Properties;
using Value = UsageEvent::Value;

template <RawValueEnum Enum> Value text(Enum value) { return std::string(rawValue(value)); }

// Wire names and properties, one overload per case.
constexpr std::string_view wireName(const E::OnboardingStepCompleted&) { return "onboarding_step_completed"; }
constexpr std::string_view wireName(const E::PermissionGateShown&) { return "permission_gate_shown"; }
constexpr std::string_view wireName(const E::ModelConnected&) { return "model_connected"; }
constexpr std::string_view wireName(const E::NudgeWindowShown&) { return "nudge_window_shown"; }
constexpr std::string_view wireName(const E::NudgeWindowSnoozed&) { return "nudge_window_snoozed"; }
constexpr std::string_view wireName(const E::ContextReturned&) { return "context_returned"; }
constexpr std::string_view wireName(const E::ContextMonitorOpened&) { return "context_monitor_opened"; }
constexpr std::string_view wireName(const E::ContextClosed&) { return "context_closed"; }
constexpr std::string_view wireName(const E::ContextCreated&) { return "context_created"; }
constexpr std::string_view wireName(const E::ProductivityCorrected&) { return "productivity_corrected"; }
constexpr std::string_view wireName(const E::ProjectReassigned&) { return "project_reassigned"; }
constexpr std::string_view wireName(const E::ContextFlagged&) { return "context_flagged"; }
constexpr std::string_view wireName(const E::ContextSplit&) { return "context_split"; }
constexpr std::string_view wireName(const E::ModelCallFailed&) { return "model_call_failed"; }
constexpr std::string_view wireName(const E::RecordingPaused&) { return "recording_paused"; }
constexpr std::string_view wireName(const E::RecordingResumed&) { return "recording_resumed"; }
constexpr std::string_view wireName(const E::FlowModeTurnedOn&) { return "flow_mode_turned_on"; }
constexpr std::string_view wireName(const E::FlowModeTurnedOff&) { return "flow_mode_turned_off"; }
constexpr std::string_view wireName(const E::CalendarDateSelected&) { return "calendar_date_selected"; }
constexpr std::string_view wireName(const E::DaySummary&) { return "day_summary"; }
constexpr std::string_view wireName(const E::ButtonClicked&) { return "button_clicked"; }
constexpr std::string_view wireName(const E::MobileScreenViewed&) { return "screen_viewed"; }
constexpr std::string_view wireName(const E::MobileButtonClicked&) { return "button_clicked"; }
constexpr std::string_view wireName(const E::Simple& simple) { return rawValue(simple); }

Properties propertiesOf(const E::OnboardingStepCompleted& event)
{
    return { { "step", text(event.step) }, { "result", text(event.result) } };
}
Properties propertiesOf(const E::PermissionGateShown& event)
{
    std::vector<std::string> missing;
    for (const auto permission : event.missing)
        missing.emplace_back(rawValue(permission));
    return { { "missing", std::move(missing) } };
}
Properties propertiesOf(const E::ModelConnected& event) { return { { "provider", text(event.provider) } }; }
Properties propertiesOf(const E::NudgeWindowShown& event) { return { { "trigger", text(event.trigger) } }; }
Properties propertiesOf(const E::NudgeWindowSnoozed& event) { return { { "minutes", event.minutes } }; }
Properties propertiesOf(const E::ContextReturned& event) { return { { "source", text(event.source) } }; }
Properties propertiesOf(const E::ContextMonitorOpened& event) { return { { "source", text(event.source) } }; }
Properties propertiesOf(const E::ContextClosed& event)
{
    return { { "source", text(event.source) }, { "count", event.count } };
}
Properties propertiesOf(const E::ContextCreated& event) { return { { "source", text(event.source) } }; }
Properties propertiesOf(const E::ProductivityCorrected& event)
{
    return { { "to", text(event.to) }, { "source", text(event.source) } };
}
Properties propertiesOf(const E::ProjectReassigned& event)
{
    return { { "from", text(event.from) }, { "to", text(event.to) } };
}
Properties propertiesOf(const E::ContextFlagged& event) { return { { "target", text(event.target) } }; }
Properties propertiesOf(const E::ContextSplit& event) { return { { "to", text(event.to) } }; }
Properties propertiesOf(const E::ModelCallFailed& event)
{
    Properties properties { { "task", text(event.task) }, { "reason", text(event.reason) } };
    if (event.provider)
        properties.emplace("provider", text(*event.provider));
    return properties;
}
Properties propertiesOf(const E::RecordingPaused& event)
{
    return { { "source", text(event.source) }, { "duration", text(event.duration) } };
}
Properties propertiesOf(const E::RecordingResumed& event) { return { { "source", text(event.source) } }; }
Properties propertiesOf(const E::FlowModeTurnedOn& event) { return { { "source", text(event.source) } }; }
Properties propertiesOf(const E::FlowModeTurnedOff& event) { return { { "source", text(event.source) } }; }
Properties propertiesOf(const E::CalendarDateSelected& event)
{
    return { { "days_from_today", event.daysFromToday } };
}
Properties propertiesOf(const E::ButtonClicked& event) { return { { "button", text(event.button) } }; }
Properties propertiesOf(const E::MobileScreenViewed& event) { return { { "screen", text(event.screen) } }; }
Properties propertiesOf(const E::MobileButtonClicked& event) { return { { "button", text(event.button) } }; }
Properties propertiesOf(const E::Simple&) { return {}; }

// Always all 41 counts: the seven fields, then per model task its calls and failures, then per
// MCP tool its calls, a missing entry counting 0.
Properties propertiesOf(const E::DaySummary& summary)
{
    Properties properties {
        { "recorded_minutes", summary.recordedMinutes },
        { "max_open_productive", summary.maxOpenProductive },
        { "max_open_total", summary.maxOpenTotal },
        { "budget", summary.budget },
        { "over_budget_minutes", summary.overBudgetMinutes },
        { "contexts_detected", summary.contextsDetected },
        { "contexts_auto_closed", summary.contextsAutoClosed },
    };
    const auto count = [](const auto& counts, auto key) -> std::int64_t {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    };
    for (const auto task : allCases<E::ModelTask>()) {
        const std::string raw(rawValue(task));
        properties.emplace("model_calls_" + raw, count(summary.modelCalls, task));
        properties.emplace("model_failures_" + raw, count(summary.modelFailures, task));
    }
    for (const auto tool : allCases<E::MCPTool>())
        properties.emplace("mcp_" + std::string(rawValue(tool)), count(summary.mcpCalls, tool));
    return properties;
}

} // namespace

std::string_view UsageEvent::name() const
{
    return std::visit([](const auto& event) { return wireName(event); }, case_);
}

UsageEvent::Properties UsageEvent::properties() const
{
    return std::visit([](const auto& event) { return propertiesOf(event); }, case_);
}

std::optional<UsageEvent::PauseDuration> UsageEvent::pauseDuration(std::optional<std::int64_t> minutes)
{
    if (!minutes)
        return PauseDuration::indefinite;
    constexpr std::array<std::pair<std::int64_t, PauseDuration>, 8> lengths { {
        { 5, PauseDuration::fiveMinutes },
        { 10, PauseDuration::tenMinutes },
        { 30, PauseDuration::thirtyMinutes },
        { 60, PauseDuration::oneHour },
        { 120, PauseDuration::twoHours },
        { 360, PauseDuration::sixHours },
        { 720, PauseDuration::twelveHours },
        { 1440, PauseDuration::oneDay },
    } };
    const auto found = std::find_if(
        lengths.begin(), lengths.end(), [&](const auto& length) { return length.first == *minutes; });
    if (found == lengths.end())
        return std::nullopt;
    return found->second;
}

std::optional<UsageEvent::PauseDuration> UsageEvent::pauseDuration(const RecordingPause::Option& option)
{
    using Unit = RecordingPause::Option::Unit;
    const std::int64_t count = option.count;
    switch (option.unit) {
    case Unit::minutes:
        return pauseDuration(count);
    case Unit::hours:
        return pauseDuration(count * 60);
    case Unit::days:
        return pauseDuration(count * 1440);
    case Unit::indefinite:
        break;
    }
    return pauseDuration(std::nullopt);
}

UsageEvent::ModelCallFailed UsageEvent::modelCallFailed(
    std::string_view rule, std::optional<ModelKind> kind, const ModelFailure& failure)
{
    // The built-in tasks here and there are listed in the same order.
    static_assert(static_cast<int>(ModelTask::memory) == static_cast<int>(quorvel::ModelTask::memory));
    const auto task = fromRawValue<quorvel::ModelTask>(rule);
    return { task ? static_cast<ModelTask>(static_cast<int>(*task)) : ModelTask::custom,
        kind ? std::optional(provider(*kind)) : std::nullopt, failureReason(failure) };
}

UsageEvent::Provider UsageEvent::provider(ModelKind kind)
{
    // The kinds and the providers are listed in the same order.
    static_assert(static_cast<int>(Provider::compatible) == static_cast<int>(ModelKind::compatible));
    return static_cast<Provider>(static_cast<int>(kind));
}

UsageEvent::FailureReason UsageEvent::failureReason(const ModelFailure& failure)
{
    using Code = ModelFailure::Code;
    switch (failure.code()) {
    case Code::rejected:
        return FailureReason::rejected;
    case Code::connectionMissing:
        return FailureReason::connectionMissing;
    case Code::codexNotFound:
        return FailureReason::codexNotFound;
    case Code::codexNotLoggedIn:
        return FailureReason::codexNotLoggedIn;
    case Code::codexCannotRun: // the reasons are a fixed list: a tool that cannot run failed
        return FailureReason::codexFailed;
    case Code::keyRejected:
        return FailureReason::keyRejected;
    case Code::unreachable:
        return FailureReason::unreachable;
    case Code::timedOut:
        return FailureReason::timedOut;
    case Code::rateLimited:
        return FailureReason::rateLimited;
    case Code::serverError:
        return FailureReason::serverError;
    case Code::malformedResponse:
        return FailureReason::malformedResponse;
    case Code::codexFailed:
        return FailureReason::codexFailed;
    }
    return FailureReason::rejected;
}

std::optional<UsageEvent::NudgeWindowTrigger> UsageEvent::nudgeWindowTrigger(
    const NudgeWindowPolicy::State& state, bool returning)
{
    if (state.isManuallyShown)
        return std::nullopt;
    if (returning || state.isReturning)
        return NudgeWindowTrigger::returnToDesk;
    if (state.alwaysShows == true)
        return NudgeWindowTrigger::always;
    return state.isOverBudgetShown ? NudgeWindowTrigger::overBudget : NudgeWindowTrigger::unproductive;
}

} // namespace quorvel

#pragma once

#include <array>

#include "ContextCore/Records/MCPTool.hpp"
#include "Foundation/RawValue.hpp"

// The enumerations whose raw values become the text properties of usage events. UsageEvent names
// each of them as its own member (UsageEvent::Provider, UsageEvent::PauseSource, ...).
namespace quorvel::usage {

enum class OnboardingStep { modelConnection, model, accessibility, calendar, screenRecording };
constexpr auto rawValueTable(OnboardingStep)
{
    using enum OnboardingStep;
    return std::to_array<RawValueCase<OnboardingStep>>({ { modelConnection, "model_connection" }, { model, "model" },
        { accessibility, "accessibility" }, { calendar, "calendar" }, { screenRecording, "screen_recording" } });
}

enum class OnboardingResult { connected, skipped, done, granted, notGranted };
constexpr auto rawValueTable(OnboardingResult)
{
    using enum OnboardingResult;
    return std::to_array<RawValueCase<OnboardingResult>>({ { connected, "connected" }, { skipped, "skipped" },
        { done, "done" }, { granted, "granted" }, { notGranted, "not_granted" } });
}

enum class Permission { accessibility, screenRecording };
constexpr auto rawValueTable(Permission)
{
    using enum Permission;
    return std::to_array<RawValueCase<Permission>>(
        { { accessibility, "accessibility" }, { screenRecording, "screen_recording" } });
}

enum class Provider { codex, openai, anthropic, gemini, openrouter, compatible };
constexpr auto rawValueTable(Provider)
{
    using enum Provider;
    return std::to_array<RawValueCase<Provider>>({ { codex, "codex" }, { openai, "openai" },
        { anthropic, "anthropic" }, { gemini, "gemini" }, { openrouter, "openrouter" }, { compatible, "compatible" } });
}

enum class NudgeWindowTrigger { always, unproductive, returnToDesk, overBudget };
constexpr auto rawValueTable(NudgeWindowTrigger)
{
    using enum NudgeWindowTrigger;
    return std::to_array<RawValueCase<NudgeWindowTrigger>>({ { always, "always" }, { unproductive, "unproductive" },
        { returnToDesk, "return_to_desk" }, { overBudget, "over_budget" } });
}

enum class ReturnSource { nudgeWindow, contextMonitor, mainWindow, menuBar };
constexpr auto rawValueTable(ReturnSource)
{
    using enum ReturnSource;
    return std::to_array<RawValueCase<ReturnSource>>({ { nudgeWindow, "nudge_window" },
        { contextMonitor, "context_monitor" }, { mainWindow, "main_window" }, { menuBar, "menu_bar" } });
}

enum class MonitorSource { shortcut, menuBar, mainWindow };
constexpr auto rawValueTable(MonitorSource)
{
    using enum MonitorSource;
    return std::to_array<RawValueCase<MonitorSource>>(
        { { shortcut, "shortcut" }, { menuBar, "menu_bar" }, { mainWindow, "main_window" } });
}

enum class CloseSource { nudgeWindow, contextMonitor, mainWindow };
constexpr auto rawValueTable(CloseSource)
{
    using enum CloseSource;
    return std::to_array<RawValueCase<CloseSource>>(
        { { nudgeWindow, "nudge_window" }, { contextMonitor, "context_monitor" }, { mainWindow, "main_window" } });
}

enum class CreateSource { mac, iphone };
constexpr auto rawValueTable(CreateSource)
{
    using enum CreateSource;
    return std::to_array<RawValueCase<CreateSource>>({ { mac, "mac" }, { iphone, "iphone" } });
}

enum class Productivity { productive, unproductive };
constexpr auto rawValueTable(Productivity)
{
    using enum Productivity;
    return std::to_array<RawValueCase<Productivity>>(
        { { productive, "productive" }, { unproductive, "unproductive" } });
}

enum class CorrectionSource { nudgeWindow, mainWindow };
constexpr auto rawValueTable(CorrectionSource)
{
    using enum CorrectionSource;
    return std::to_array<RawValueCase<CorrectionSource>>(
        { { nudgeWindow, "nudge_window" }, { mainWindow, "main_window" } });
}

enum class ProjectAssignment { automatic, user, none };
constexpr auto rawValueTable(ProjectAssignment)
{
    using enum ProjectAssignment;
    return std::to_array<RawValueCase<ProjectAssignment>>({ { automatic, "auto" }, { user, "user" }, { none, "none" } });
}

enum class ProjectTarget { project, none };
constexpr auto rawValueTable(ProjectTarget)
{
    using enum ProjectTarget;
    return std::to_array<RawValueCase<ProjectTarget>>({ { project, "project" }, { none, "none" } });
}

enum class FlagTarget { context, session };
constexpr auto rawValueTable(FlagTarget)
{
    using enum FlagTarget;
    return std::to_array<RawValueCase<FlagTarget>>({ { context, "context" }, { session, "session" } });
}

enum class SplitTarget { newContext, restored };
constexpr auto rawValueTable(SplitTarget)
{
    using enum SplitTarget;
    return std::to_array<RawValueCase<SplitTarget>>({ { newContext, "new" }, { restored, "restored" } });
}

// Not the model gateway's task type: it adds `custom` and spells "log_activity".
enum class ModelTask { quick, logActivity, link, split, consolidate, memory, custom };
constexpr auto rawValueTable(ModelTask)
{
    using enum ModelTask;
    return std::to_array<RawValueCase<ModelTask>>({ { quick, "quick" }, { logActivity, "log_activity" },
        { link, "link" }, { split, "split" }, { consolidate, "consolidate" }, { memory, "memory" },
        { custom, "custom" } });
}

enum class FailureReason {
    connectionMissing,
    codexNotFound,
    codexNotLoggedIn,
    keyRejected,
    unreachable,
    timedOut,
    rateLimited,
    serverError,
    rejected,
    malformedResponse,
    codexFailed,
};
constexpr auto rawValueTable(FailureReason)
{
    using enum FailureReason;
    return std::to_array<RawValueCase<FailureReason>>({ { connectionMissing, "connection_missing" },
        { codexNotFound, "codex_not_found" }, { codexNotLoggedIn, "codex_not_logged_in" },
        { keyRejected, "key_rejected" }, { unreachable, "unreachable" }, { timedOut, "timed_out" },
        { rateLimited, "rate_limited" }, { serverError, "server_error" }, { rejected, "rejected" },
        { malformedResponse, "malformed_response" }, { codexFailed, "codex_failed" } });
}

enum class PauseSource { mainWindow, menuBar };
constexpr auto rawValueTable(PauseSource)
{
    using enum PauseSource;
    return std::to_array<RawValueCase<PauseSource>>({ { mainWindow, "main_window" }, { menuBar, "menu_bar" } });
}

enum class FlowSource { mainWindow, menuBar, contextMonitor };
constexpr auto rawValueTable(FlowSource)
{
    using enum FlowSource;
    return std::to_array<RawValueCase<FlowSource>>(
        { { mainWindow, "main_window" }, { menuBar, "menu_bar" }, { contextMonitor, "context_monitor" } });
}

enum class PauseDuration {
    fiveMinutes,
    tenMinutes,
    thirtyMinutes,
    oneHour,
    twoHours,
    sixHours,
    twelveHours,
    oneDay,
    indefinite,
};
constexpr auto rawValueTable(PauseDuration)
{
    using enum PauseDuration;
    return std::to_array<RawValueCase<PauseDuration>>({ { fiveMinutes, "5m" }, { tenMinutes, "10m" },
        { thirtyMinutes, "30m" }, { oneHour, "1h" }, { twoHours, "2h" }, { sixHours, "6h" }, { twelveHours, "12h" },
        { oneDay, "1d" }, { indefinite, "indefinite" } });
}

enum class MobileScreen { home, timeline, stats, settings, contextDetail };
constexpr auto rawValueTable(MobileScreen)
{
    using enum MobileScreen;
    return std::to_array<RawValueCase<MobileScreen>>({ { home, "home" }, { timeline, "timeline" },
        { stats, "stats" }, { settings, "settings" }, { contextDetail, "context_detail" } });
}

// The MCP server's tools, by their names.
using MCPTool = quorvel::MCPTool;

} // namespace quorvel::usage

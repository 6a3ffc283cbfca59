#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "AppSupport/NudgeWindowPolicy.hpp"
#include "AppSupport/Usage/UsageControl.hpp"
#include "AppSupport/Usage/UsageEventValues.hpp"
#include "CapturePolicy/RecordingPause.hpp"
#include "ModelCore/ModelKind.hpp"
#include "ModelCore/ModelTask.hpp"

namespace quorvel {

class ModelFailure;

// One report of how the product is used: a case with its values, sent to the analytics service
// under its wire name with its properties (UsageBatch). Plain values without input or output.
//
//     reporter.track(UsageEvent::ContextClosed { UsageEvent::CloseSource::mainWindow, 1 });
//     reporter.track(UsageEvent::contextMerged);
class UsageEvent {
public:
    using OnboardingStep = usage::OnboardingStep;
    using OnboardingResult = usage::OnboardingResult;
    using Permission = usage::Permission;
    using Provider = usage::Provider;
    using NudgeWindowTrigger = usage::NudgeWindowTrigger;
    using ReturnSource = usage::ReturnSource;
    using MonitorSource = usage::MonitorSource;
    using CloseSource = usage::CloseSource;
    using CreateSource = usage::CreateSource;
    using Productivity = usage::Productivity;
    using CorrectionSource = usage::CorrectionSource;
    using ProjectAssignment = usage::ProjectAssignment;
    using ProjectTarget = usage::ProjectTarget;
    using FlagTarget = usage::FlagTarget;
    using SplitTarget = usage::SplitTarget;
    using ModelTask = usage::ModelTask;
    using FailureReason = usage::FailureReason;
    using PauseSource = usage::PauseSource;
    using FlowSource = usage::FlowSource;
    using PauseDuration = usage::PauseDuration;
    using MobileScreen = usage::MobileScreen;
    using MCPTool = usage::MCPTool;
    using Control = usage::Control;
    using MobileControl = usage::MobileControl;

    // A property value: text, a signed 64-bit integer, a Bool or a list of texts.
    using Value = std::variant<std::string, std::int64_t, bool, std::vector<std::string>>;
    using Properties = std::map<std::string, Value, std::less<>>;

    // The helper's once-a-day summary of a finished day.
    struct DaySummary {
        std::int64_t recordedMinutes = 0;
        std::int64_t maxOpenProductive = 0;
        std::int64_t maxOpenTotal = 0; // productive and unproductive
        std::int64_t budget = 0; // the productive-context budget in force
        std::int64_t overBudgetMinutes = 0; // recorded minutes with more productive contexts open than the budget
        std::int64_t contextsDetected = 0;
        std::int64_t contextsAutoClosed = 0;
        std::map<ModelTask, std::int64_t> modelCalls;
        std::map<ModelTask, std::int64_t> modelFailures;
        std::map<MCPTool, std::int64_t> mcpCalls;

        bool operator==(const DaySummary&) const = default;
    };

    // The cases with values, each with the values its properties are made from.
    struct OnboardingStepCompleted {
        OnboardingStep step;
        OnboardingResult result;
        bool operator==(const OnboardingStepCompleted&) const = default;
    };
    struct PermissionGateShown {
        std::vector<Permission> missing; // in the order given
        bool operator==(const PermissionGateShown&) const = default;
    };
    struct ModelConnected {
        Provider provider;
        bool operator==(const ModelConnected&) const = default;
    };
    struct NudgeWindowShown {
        NudgeWindowTrigger trigger;
        bool operator==(const NudgeWindowShown&) const = default;
    };
    struct NudgeWindowSnoozed {
        std::int64_t minutes = 0;
        bool operator==(const NudgeWindowSnoozed&) const = default;
    };
    struct ContextReturned {
        ReturnSource source;
        bool operator==(const ContextReturned&) const = default;
    };
    struct ContextMonitorOpened {
        MonitorSource source;
        bool operator==(const ContextMonitorOpened&) const = default;
    };
    struct ContextClosed {
        CloseSource source;
        std::int64_t count = 0;
        bool operator==(const ContextClosed&) const = default;
    };
    struct ContextCreated {
        CreateSource source;
        bool operator==(const ContextCreated&) const = default;
    };
    struct ProductivityCorrected {
        Productivity to;
        CorrectionSource source;
        bool operator==(const ProductivityCorrected&) const = default;
    };
    struct ProjectReassigned {
        ProjectAssignment from;
        ProjectTarget to;
        bool operator==(const ProjectReassigned&) const = default;
    };
    struct ContextFlagged {
        FlagTarget target;
        bool operator==(const ContextFlagged&) const = default;
    };
    struct ContextSplit {
        SplitTarget to;
        bool operator==(const ContextSplit&) const = default;
    };
    struct ModelCallFailed {
        ModelTask task;
        std::optional<Provider> provider;
        FailureReason reason;
        bool operator==(const ModelCallFailed&) const = default;
    };
    struct RecordingPaused {
        PauseSource source;
        PauseDuration duration;
        bool operator==(const RecordingPaused&) const = default;
    };
    struct RecordingResumed {
        PauseSource source;
        bool operator==(const RecordingResumed&) const = default;
    };
    struct FlowModeTurnedOn {
        FlowSource source;
        bool operator==(const FlowModeTurnedOn&) const = default;
    };
    struct FlowModeTurnedOff {
        FlowSource source;
        bool operator==(const FlowModeTurnedOff&) const = default;
    };
    struct CalendarDateSelected {
        std::int64_t daysFromToday = 0;
        bool operator==(const CalendarDateSelected&) const = default;
    };
    struct ButtonClicked {
        Control button;
        bool operator==(const ButtonClicked&) const = default;
    };
    // The phone app's events; none of the programs here raises them.
    struct MobileScreenViewed {
        MobileScreen screen;
        bool operator==(const MobileScreenViewed&) const = default;
    };
    struct MobileButtonClicked {
        MobileControl button;
        bool operator==(const MobileButtonClicked&) const = default;
    };
    // The cases without values (appOpened is raised by none of the programs).
    enum Simple {
        onboardingCompleted,
        nudgeWindowDismissed,
        contextMerged,
        contextRenamed,
        contextDeleted,
        statsViewed,
        projectCreated,
        projectDeleted,
        appOpened,
    };

    using Case = std::variant<OnboardingStepCompleted, PermissionGateShown, ModelConnected, NudgeWindowShown,
        NudgeWindowSnoozed, ContextReturned, ContextMonitorOpened, ContextClosed, ContextCreated, ProductivityCorrected,
        ProjectReassigned, ContextFlagged, ContextSplit, ModelCallFailed, RecordingPaused, RecordingResumed,
        FlowModeTurnedOn, FlowModeTurnedOff, CalendarDateSelected, DaySummary, ButtonClicked, MobileScreenViewed,
        MobileButtonClicked, Simple>;

    template <class T>
        requires std::constructible_from<Case, T&&> && (!std::same_as<std::remove_cvref_t<T>, UsageEvent>)
    UsageEvent(T&& value)
        : case_(std::forward<T>(value))
    {
    }

    const Case& value() const { return case_; }

    // The "event" of the batch: "context_closed", "day_summary", ... (ButtonClicked and
    // MobileButtonClicked share "button_clicked").
    std::string_view name() const;
    // The properties of the case: text properties hold raw values; a case without values has none.
    Properties properties() const;

    // A pause of that many minutes: none gives `indefinite`; 5, 10, 30, 60, 120, 360, 720 and
    // 1440 give their durations; any other number gives none.
    static std::optional<PauseDuration> pauseDuration(std::optional<std::int64_t> minutes);
    // The duration of a recording pause option, through its total minutes.
    static std::optional<PauseDuration> pauseDuration(const RecordingPause::Option& option);
    // The reason reported for a failed model call: the case of the same name (`rejected` for a
    // rejection, whatever its message).
    static FailureReason failureReason(const ModelFailure& failure);
    // The provider of a connection kind: the case at the same position.
    static Provider provider(ModelKind kind);
    // The failed call of a rule: a built-in rule as its task, any other as custom; the provider
    // of the rule's connection kind, none without a connection.
    static ModelCallFailed modelCallFailed(
        std::string_view rule, std::optional<ModelKind> kind, const ModelFailure& failure);
    // The trigger reported for a nudge window that has just been shown; none for a window the
    // user opened by hand. `returning` tells whether the evaluation carried a return reason.
    static std::optional<NudgeWindowTrigger> nudgeWindowTrigger(const NudgeWindowPolicy::State& state, bool returning);

    bool operator==(const UsageEvent&) const = default;

private:
    Case case_;
};

constexpr auto rawValueTable(UsageEvent::Simple)
{
    using enum UsageEvent::Simple;
    return std::to_array<RawValueCase<UsageEvent::Simple>>({ { onboardingCompleted, "onboarding_completed" },
        { nudgeWindowDismissed, "nudge_window_dismissed" }, { contextMerged, "context_merged" },
        { contextRenamed, "context_renamed" }, { contextDeleted, "context_deleted" }, { statsViewed, "stats_viewed" },
        { projectCreated, "project_created" }, { projectDeleted, "project_deleted" }, { appOpened, "app_opened" } });
}

} // namespace quorvel

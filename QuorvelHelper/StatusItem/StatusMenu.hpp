#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CapturePolicy/FlowState.hpp"
#include "CapturePolicy/RecordingPause.hpp"
#include "CapturePolicy/RecordingProblem.hpp"
#include "CapturePolicy/RecordingStop.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The entries of the tray item's menu, built afresh at each opening from top to bottom: what keeps
// recording from going on and the problem lines about the models, the open contexts to return to (productive ones directly, unproductive
// ones in a submenu), the flow switch, the recording pause or resume, opening the main app, the
// context monitor, and quitting. The menu widget shows them as they are and calls back with the
// entry's action.
namespace StatusMenu {

enum class Action {
    none,
    returnToContext, // with `contextID`
    pauseRecording, // with `pauseOption`
    resumeRecording,
    turnFlowOn,
    turnFlowOff,
    openMainApp,
    showContextMonitor,
    quit,
};

struct Entry {
    bool isSeparator = false;
    std::string title;
    std::string badge; // a context's time, shown right-aligned; empty for none
    std::string accessibilityTitle; // empty: the title
    Action action = Action::none;
    bool enabled = true;
    std::optional<std::int64_t> contextID;
    std::optional<RecordingPause::Option> pauseOption;
    std::vector<Entry> submenu;

    static Entry separator() { return { .isSeparator = true }; }

    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Inputs {
    std::optional<RecordingProblem> recordingProblem; // told while recording is not stopped
    std::vector<std::string> problemLines;
    std::vector<ContextRecord> openContexts; // as the watcher lists them
    std::optional<std::int64_t> currentContextID;
    FlowState flow;
    std::optional<RecordingStop> stop;
    bool isOnboardingComplete = false;
    std::string appDisplayName;
    Date now;
    AppCalendar calendar;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::string timeLocale = "en_US"; // how the status lines write times (regionalLocaleIdentifier)
    // The project of an id; none: no context shows a project.
    std::function<std::optional<ProjectRecord>(std::optional<std::int64_t>)> project;
};

// Marks written into a context's title where the menu bar draws symbols.
inline constexpr const char* detectedMark = "\u2726";
inline constexpr const char* pinnedMark = "\U0001F4CC";
// Between a context's name and its project's.
inline constexpr const char* projectSeparator = " \u00B7 ";

std::vector<Entry> build(const Inputs& inputs);

// The entries of contexts: title with the detected mark in front (a name the models gave), the
// pinned mark behind and then the project's name (a tray's menu holds no picture of its badge),
// the time since the last activity as badge, and the spoken title.
std::vector<Entry> contextEntries(const std::vector<ContextRecord>& contexts, const Inputs& inputs);

} // namespace StatusMenu

} // namespace quorvel

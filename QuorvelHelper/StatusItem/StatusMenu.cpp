#include "QuorvelHelper/StatusItem/StatusMenu.hpp"

#include <algorithm>

#include "AppSupport/NudgeWindowPolicy.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextCore/Text/LocalizedStrings.hpp"

namespace quorvel::StatusMenu {

namespace {

std::string joined(const std::vector<std::string>& parts, std::string_view between)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += between;
        text += part;
    }
    return text;
}

Entry item(std::string title, Action action, bool enabled = true)
{
    return { .title = std::move(title), .action = action, .enabled = enabled };
}

void addFlowEntries(std::vector<Entry>& menu, const Inputs& inputs)
{
    if (inputs.flow.hasUntilDate())
        menu.push_back(item(inputs.flow.statusText(inputs.now, inputs.calendar, inputs.language, inputs.timeLocale), Action::none, false));
    if (inputs.flow.isOn())
        menu.push_back(item(localizedString("flowModeTurnOff", inputs.language), Action::turnFlowOff));
    else
        menu.push_back(item(localizedString("flowModeTurnOn", inputs.language), Action::turnFlowOn));
}

void addPauseEntries(std::vector<Entry>& menu, const Inputs& inputs)
{
    if (!inputs.stop) {
        Entry pause = item(localizedString("recordingPauseMenu", inputs.language), Action::none);
        for (const auto& group : RecordingPause::optionGroups()) {
            if (!pause.submenu.empty())
                pause.submenu.push_back(Entry::separator());
            for (const RecordingPause::Option& option : group) {
                Entry entry = item(option.title(inputs.language), Action::pauseRecording);
                entry.pauseOption = option;
                pause.submenu.push_back(std::move(entry));
            }
        }
        menu.push_back(std::move(pause));
        return;
    }
    if (inputs.stop->kind != RecordingStop::Kind::paused || !inputs.stop->resumeDate)
        return; // recording waits for flow: nothing to resume
    menu.push_back(item(RecordingPause::statusText(
                               *inputs.stop->resumeDate, inputs.now, inputs.calendar, inputs.language, inputs.timeLocale),
        Action::none, false));
    menu.push_back(item(localizedString("recordingResume", inputs.language), Action::resumeRecording));
}

} // namespace

std::vector<Entry> contextEntries(const std::vector<ContextRecord>& contexts, const Inputs& inputs)
{
    std::vector<Entry> entries;
    for (const ContextRecord& context : contexts) {
        std::string title;
        std::vector<std::string> spoken { context.name };
        if (context.hasDetectedName()) {
            title = std::string(detectedMark) + " ";
            spoken.push_back(localizedString("contextMarkDetected", inputs.language));
        }
        title += context.name;
        if (context.isPinned) {
            title += std::string(" ") + pinnedMark;
            spoken.push_back(localizedString("contextMarkPinned", inputs.language));
        }
        if (const auto project = inputs.project ? inputs.project(context.projectID) : std::nullopt) {
            title += projectSeparator + project->name;
            spoken.push_back(project->name);
        }
        Entry entry = item(std::move(title), Action::returnToContext);
        entry.contextID = context.id;
        entry.badge = NudgeWindowPolicy::timeAgoText(
            context.lastActivityAt, inputs.now, context.id == inputs.currentContextID, inputs.language);
        spoken.push_back(entry.badge);
        entry.accessibilityTitle = joined(spoken, ", ");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<Entry> build(const Inputs& inputs)
{
    std::vector<Entry> menu;
    if (inputs.recordingProblem && !inputs.stop)
        menu.push_back(item(localizedString(titleKey(*inputs.recordingProblem), inputs.language), Action::none));
    for (const std::string& line : inputs.problemLines)
        menu.push_back(item(line, Action::none));
    if (!menu.empty() && !inputs.openContexts.empty())
        menu.push_back(Entry::separator());

    std::vector<ContextRecord> sorted = inputs.openContexts;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const ContextRecord& a, const ContextRecord& b) { return a.lastActivityAt > b.lastActivityAt; });
    std::vector<ContextRecord> productive;
    std::vector<ContextRecord> unproductive;
    for (ContextRecord& context : sorted)
        (context.productivity == ContextProductivity::productive ? productive : unproductive).push_back(std::move(context));

    for (Entry& entry : contextEntries(productive, inputs))
        menu.push_back(std::move(entry));
    if (!unproductive.empty()) {
        if (!productive.empty())
            menu.push_back(Entry::separator());
        Entry group = item(localizedString("contextProductivityUnproductive", inputs.language) + " "
                + std::to_string(unproductive.size()),
            Action::none);
        group.submenu = contextEntries(unproductive, inputs);
        menu.push_back(std::move(group));
    }
    if (!menu.empty())
        menu.push_back(Entry::separator());

    addFlowEntries(menu, inputs);
    addPauseEntries(menu, inputs);
    menu.push_back(Entry::separator());
    menu.push_back(item(localizedString(LocalizedStringResource("statusMenuOpenApp", { inputs.appDisplayName }),
                            inputs.language),
        Action::openMainApp));
    menu.push_back(item(localizedString("contextMonitorTitle", inputs.language), Action::showContextMonitor,
        inputs.isOnboardingComplete));
    menu.push_back(item(localizedString("statusMenuQuit", inputs.language), Action::quit));
    return menu;
}

} // namespace quorvel::StatusMenu

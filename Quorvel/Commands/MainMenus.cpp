#include "Quorvel/Commands/MainMenus.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/ContextEditing/ContextMenuItems.hpp"
#include "Quorvel/ContextEditing/ContextRowMenu.hpp"
#include "Quorvel/ContextEditing/MergeCandidates.hpp"

namespace quorvel::MainMenus {
namespace {

using Control = UsageEvent::Control;

// An item of an action: disabled unless the window's commands allow the action; its click is
// recorded, then `action` runs with the commands (only when there are some).
MenuItem command(const Inputs& inputs, const char* titleKey, ShortcutAction shortcut, std::optional<Control> control,
    std::function<void(const MainWindowCommands&)> action)
{
    return {
        .title = localizedString(titleKey, inputs.language),
        .shortcut = shortcut,
        .isEnabled = inputs.commands && inputs.commands->isEnabled(shortcut),
        .action =
            [commands = inputs.commands, track = inputs.trackClick, control, action = std::move(action)] {
                if (control && track)
                    track(*control);
                if (commands)
                    action(*commands);
            },
    };
}

// The window's requests, which its sheets, alerts and inspector answer; without commands the
// shared items that need one are disabled.
ContextMenuEnvironment menuEnvironment(const Inputs& inputs)
{
    ContextMenuEnvironment environment { inputs.actions, inputs.trackClick, inputs.now, inputs.language };
    if (const auto& commands = inputs.commands) {
        environment.mergeRequest = commands->mergeRequest;
        environment.newProjectRequest = commands->newProjectRequest;
        environment.renameRequest = commands->renameRequest;
        environment.flagRequest = commands->flagRequest;
        environment.deleteRequest = commands->deleteRequest;
    }
    return environment;
}

// The app's merge candidates for a context: the first ones of the list, without the context itself.
std::vector<ContextRecord> candidatesFor(const Inputs& inputs, std::int64_t contextID)
{
    std::vector<ContextRecord> candidates;
    for (const auto& candidate : inputs.mergeCandidates) {
        if (candidate.id != contextID && candidates.size() < MergeCandidates::menuLimit)
            candidates.push_back(candidate);
    }
    return candidates;
}

} // namespace

std::vector<MenuItem> fileMenu(const Inputs& inputs)
{
    return { command(inputs, "newContextAction", ShortcutAction::newContext, Control::commandContextAdd,
        [](const MainWindowCommands& commands) { commands.addContext(); }) };
}

std::vector<MenuItem> viewMenu(const Inputs& inputs)
{
    const auto section = [&inputs](const char* key, ShortcutAction shortcut, Control control, MainSection value) {
        auto item = command(
            inputs, key, shortcut, control, [value](const MainWindowCommands& commands) { commands.show(value); });
        item.kind = MenuItem::Kind::toggle;
        item.isOn = inputs.commands && inputs.commands->section == value;
        return item;
    };
    return {
        command(inputs, "commandGoToToday", ShortcutAction::today, Control::commandDayToday,
            [](const MainWindowCommands& commands) { commands.showNow(); }),
        MenuItem::divider(),
        command(inputs, "dayNavigationPrevious", ShortcutAction::previousDay, Control::commandDayPrevious,
            [](const MainWindowCommands& commands) { commands.moveDay(-1); }),
        command(inputs, "dayNavigationNext", ShortcutAction::nextDay, Control::commandDayNext,
            [](const MainWindowCommands& commands) { commands.moveDay(1); }),
        MenuItem::divider(),
        section("sectionTimeline", ShortcutAction::timeline, Control::commandSectionTimeline, MainSection::timeline),
        section("sectionStats", ShortcutAction::stats, Control::commandSectionStats, MainSection::stats),
    };
}

std::vector<MenuItem> contextMenu(const Inputs& inputs)
{
    std::optional<MainWindowCommands::SelectedContext> selected;
    if (inputs.commands && !inputs.commands->isBlocked && inputs.commands->selection.context)
        selected = inputs.commands->selection.context;
    const std::optional<ContextRecord> record = selected ? std::optional(selected->record) : std::nullopt;
    const bool isFlagged = selected && selected->isFlagged;
    const auto language = inputs.language;
    const auto environment = menuEnvironment(inputs);

    std::vector<MenuItem> items;
    items.push_back(command(inputs, "commandReturn", ShortcutAction::returnToContext, std::nullopt,
        [record, start = inputs.returnToContext](const MainWindowCommands&) {
            if (record && start)
                start(record->id);
        }));
    items.push_back(MenuItem::divider());

    if (record) {
        items.push_back(MenuItem::submenu(
            localizedString("contextProductivityLabel", language), ContextMenuItems::productivity(*record, environment)));
        items.push_back(MenuItem::submenu(localizedString("contextProjectLabel", language),
            ContextMenuItems::projects(*record, inputs.projects, environment)));
        items.push_back(MenuItem::submenu(localizedString("contextMenuMerge", language),
            ContextMenuItems::merge(record->id, candidatesFor(inputs, record->id), environment, Control::commandContextMergeCandidate,
                Control::commandContextMergeSearch)));
    } else {
        for (const char* key : { "contextProductivityLabel", "contextProjectLabel", "contextMenuMerge" })
            items.push_back({ .title = localizedString(key, language), .isEnabled = false, .action = [] {} });
    }

    items.push_back(command(inputs, "contextRenameMenu", ShortcutAction::rename, Control::commandContextRename,
        [record](const MainWindowCommands& commands) {
            if (record)
                commands.renameRequest->target.set(ContextRenameRequest::Target { record->id, record->name });
        }));

    auto flag = command(inputs, isFlagged ? "flagRemove" : "flagMenu", ShortcutAction::flag, std::nullopt,
        [record, isFlagged, environment](const MainWindowCommands&) {
            if (record)
                ContextMenuItems::flag(record->id, isFlagged, environment, Control::commandContextFlag,
                    Control::commandContextUnflag)
                    .action();
        });
    if (!record && inputs.trackClick)
        flag.action = [track = inputs.trackClick] { track(Control::commandContextFlag); };
    items.push_back(std::move(flag));
    items.push_back(MenuItem::divider());

    const bool isPinned = record && record->isPinned;
    items.push_back(command(inputs, isPinned ? "commandUnpin" : "commandPin", ShortcutAction::pin,
        Control::commandContextPin, [record, actions = inputs.actions, now = inputs.now](const MainWindowCommands&) {
            if (record)
                actions.start(actions.setContextsPinned({ record->id }, !record->isPinned, now()));
        }));
    const bool isClosed = record && record->status == ContextStatus::closed;
    items.push_back(command(inputs, isClosed ? "contextReopenAction" : "contextCloseAction", ShortcutAction::close,
        isClosed ? Control::commandContextReopen : Control::commandContextClose,
        [record, actions = inputs.actions, now = inputs.now](const MainWindowCommands&) {
            if (record)
                actions.start(actions.setContextClosed(record->id, record->status == ContextStatus::open, now()));
        }));
    items.push_back(command(inputs, "contextDetailCopyAll", ShortcutAction::copyAll, Control::commandContextCopy,
        [](const MainWindowCommands& commands) { commands.copyAll(); }));
    items.push_back(MenuItem::divider());
    auto remove = command(inputs, "contextDeleteMenu", ShortcutAction::delete_, Control::commandContextDelete,
        [record](const MainWindowCommands& commands) { commands.deleteRequest->context.set(record); });
    remove.isDestructive = true;
    items.push_back(std::move(remove));
    items.push_back(MenuItem::divider());
    items.push_back(command(inputs, inputs.isFlowOn ? "flowModeTurnOff" : "flowModeTurnOn", ShortcutAction::flowMode,
        std::nullopt, [](const MainWindowCommands& commands) { commands.toggleFlow(); }));
    return items;
}

std::vector<MenuItem> rowMenu(const Inputs& inputs, const ContextRecord& context, bool isFlagged)
{
    return ContextRowMenu::items(
        { context, isFlagged, candidatesFor(inputs, context.id), inputs.projects }, menuEnvironment(inputs));
}

} // namespace quorvel::MainMenus

#include "Quorvel/Commands/MainWindowCommands.hpp"

namespace quorvel {

MainWindowCommands MainWindowCommands::make(
    const std::shared_ptr<ContentView>& content, const MainWindowRequests& requests, Environment environment)
{
    MainWindowCommands commands;
    if (const auto& selection = content->selection()) {
        if (selection->kind == ContextSelection::Kind::activity) {
            commands.selection.kind = Selection::Kind::activity;
        } else {
            const auto layout = content->currentLayout();
            const auto& snapshot = layout.snapshot;
            if (const auto record = snapshot.contexts.find(selection->id); record != snapshot.contexts.end()) {
                std::optional<std::string> bundleID;
                if (const auto environment = content->selectedEnvironment())
                    bundleID = environment->bundleID;
                commands.selection = { Selection::Kind::context,
                    SelectedContext { record->second, snapshot.contextFlags.contains(selection->id), bundleID } };
            }
        }
    }
    commands.section = content->section();
    commands.isBlocked = content->isEditingText() || content->isAddingContext() || requests.isAnyOpen();
    commands.renameRequest = requests.rename;
    commands.mergeRequest = requests.merge;
    commands.deleteRequest = requests.delete_;
    commands.flagRequest = requests.flag;
    commands.newProjectRequest = requests.newProject;

    const std::weak_ptr<ContentView> weak = content;
    const auto act = [weak](std::function<void(ContentView&)> action) {
        return [weak, action = std::move(action)] {
            if (const auto view = weak.lock())
                action(*view);
        };
    };
    commands.addContext = act([](ContentView& view) { view.setAddingContext(true); });
    commands.showNow = act([](ContentView& view) { view.showNow(); });
    commands.moveDay = [weak](int days) {
        if (const auto view = weak.lock())
            view->moveDay(days);
    };
    commands.show = [weak](MainSection section) {
        if (const auto view = weak.lock())
            view->setSection(section);
    };
    commands.copyAll = act([](ContentView& view) { view.requestCopy(); });
    commands.toggleFlow = environment.toggleFlow;
    commands.environment = std::move(environment);
    return commands;
}

bool MainWindowCommands::isEnabled(ShortcutAction action) const
{
    if (isBlocked)
        return false;
    const bool isContext = selection.kind == Selection::Kind::context;
    switch (action) {
    case ShortcutAction::contextMonitor:
    case ShortcutAction::monitorNewContext:
    case ShortcutAction::monitorReturn:
    case ShortcutAction::monitorPin:
    case ShortcutAction::monitorClose:
        return false; // the helper's monitor window answers these
    case ShortcutAction::newContext:
    case ShortcutAction::today:
    case ShortcutAction::previousDay:
    case ShortcutAction::nextDay:
    case ShortcutAction::timeline:
    case ShortcutAction::stats:
        return true;
    case ShortcutAction::returnToContext:
        return isContext && selection.context->returnBundleID && environment.isInstalled
            && environment.isInstalled(*selection.context->returnBundleID);
    case ShortcutAction::pin:
        return isContext && selection.context->record.status == ContextStatus::open;
    case ShortcutAction::copyAll:
        return selection.kind != Selection::Kind::none;
    case ShortcutAction::flowMode:
        return environment.isRecordingEnabled && environment.isRecordingEnabled();
    case ShortcutAction::markProductive:
    case ShortcutAction::markUnproductive:
    case ShortcutAction::mergeSearch:
    case ShortcutAction::rename:
    case ShortcutAction::flag:
    case ShortcutAction::close:
    case ShortcutAction::delete_:
        return isContext;
    }
    return false;
}

} // namespace quorvel

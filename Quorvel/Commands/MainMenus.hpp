#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "Quorvel/Commands/MainWindowCommands.hpp"
#include "Quorvel/ContextEditing/ContextMenuEnvironment.hpp"
#include "SharedUI/Menus/MenuItem.hpp"

namespace quorvel {

// The app's own menus over the key main window's commands (none when no main window is key): the
// File menu's new-context item, the View menu's day and section items, and the menu of context
// commands. An item is disabled without commands or when the commands refuse its action, and
// carries the user's shortcut for its action. Each item records its click before it acts.
namespace MainMenus {

struct Inputs {
    std::optional<MainWindowCommands> commands;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::function<void(UsageEvent::Control)> trackClick;
    MainContextEditActions actions;
    std::function<Date()> now;
    bool isFlowOn = false; // the flow phase is on or on a break
    std::vector<ProjectRecord> projects;
    std::vector<ContextRecord> mergeCandidates; // the app's list, in its order
    std::function<void(std::int64_t contextID)> returnToContext; // starts the return
};

std::vector<MenuItem> fileMenu(const Inputs& inputs);
std::vector<MenuItem> viewMenu(const Inputs& inputs);
std::vector<MenuItem> contextMenu(const Inputs& inputs);
// The context menu of a context's row on the window's timetable, as the shown day holds the context.
std::vector<MenuItem> rowMenu(const Inputs& inputs, const ContextRecord& context, bool isFlagged);

} // namespace MainMenus

} // namespace quorvel

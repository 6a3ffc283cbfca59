#pragma once

#include <array>
#include <string_view>

#include "ContextCore/Shortcuts/GlobalShortcut.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// Where an action's shortcut is listed on the shortcut settings page.
enum class ShortcutSection { monitor, file, view, context };

// The actions whose keyboard shortcut the user can change; the raw value is the case name. The
// first is the system-wide hot key of the context monitor, the next four are commands of the
// monitor window, the rest commands of the main app.
enum class ShortcutAction {
    contextMonitor,
    monitorNewContext,
    monitorReturn,
    monitorPin,
    monitorClose,
    newContext,
    today,
    previousDay,
    nextDay,
    timeline,
    stats,
    returnToContext,
    markProductive,
    markUnproductive,
    mergeSearch,
    rename,
    flag,
    pin,
    close,
    copyAll,
    delete_,
    flowMode,
};

constexpr auto rawValueTable(ShortcutAction)
{
    return std::to_array<RawValueCase<ShortcutAction>>({
        { ShortcutAction::contextMonitor, "contextMonitor" },
        { ShortcutAction::monitorNewContext, "monitorNewContext" },
        { ShortcutAction::monitorReturn, "monitorReturn" },
        { ShortcutAction::monitorPin, "monitorPin" },
        { ShortcutAction::monitorClose, "monitorClose" },
        { ShortcutAction::newContext, "newContext" },
        { ShortcutAction::today, "today" },
        { ShortcutAction::previousDay, "previousDay" },
        { ShortcutAction::nextDay, "nextDay" },
        { ShortcutAction::timeline, "timeline" },
        { ShortcutAction::stats, "stats" },
        { ShortcutAction::returnToContext, "returnToContext" },
        { ShortcutAction::markProductive, "markProductive" },
        { ShortcutAction::markUnproductive, "markUnproductive" },
        { ShortcutAction::mergeSearch, "mergeSearch" },
        { ShortcutAction::rename, "rename" },
        { ShortcutAction::flag, "flag" },
        { ShortcutAction::pin, "pin" },
        { ShortcutAction::close, "close" },
        { ShortcutAction::copyAll, "copyAll" },
        { ShortcutAction::delete_, "delete" },
        { ShortcutAction::flowMode, "flowMode" },
    });
}

ShortcutSection section(ShortcutAction action);
GlobalShortcut defaultShortcut(ShortcutAction action);

// The string-table key of the action's row title on the shortcuts page. Some titles repeat: a
// monitor-window action has the title of its main-window twin.
std::string_view title(ShortcutAction action);
// The key of the title that names the action outside its section: the context monitor's hot key
// has a longer one, every other action its row title.
std::string_view fullTitle(ShortcutAction action);
// The key of the section's header.
std::string_view title(ShortcutSection section);

} // namespace quorvel

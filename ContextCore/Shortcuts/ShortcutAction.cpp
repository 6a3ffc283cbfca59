#include "ContextCore/Shortcuts/ShortcutAction.hpp"

namespace quorvel {

namespace {

using Modifiers = GlobalShortcut::Modifiers;

constexpr std::int64_t command = Modifiers::command;
constexpr std::int64_t optionCommand = Modifiers::option | Modifiers::command;
constexpr std::int64_t shiftCommand = Modifiers::shift | Modifiers::command;

} // namespace

ShortcutSection section(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::contextMonitor:
    case ShortcutAction::monitorNewContext:
    case ShortcutAction::monitorReturn:
    case ShortcutAction::monitorPin:
    case ShortcutAction::monitorClose:
        return ShortcutSection::monitor;
    case ShortcutAction::newContext:
        return ShortcutSection::file;
    case ShortcutAction::today:
    case ShortcutAction::previousDay:
    case ShortcutAction::nextDay:
    case ShortcutAction::timeline:
    case ShortcutAction::stats:
        return ShortcutSection::view;
    case ShortcutAction::returnToContext:
    case ShortcutAction::markProductive:
    case ShortcutAction::markUnproductive:
    case ShortcutAction::mergeSearch:
    case ShortcutAction::rename:
    case ShortcutAction::flag:
    case ShortcutAction::pin:
    case ShortcutAction::close:
    case ShortcutAction::copyAll:
    case ShortcutAction::delete_:
    case ShortcutAction::flowMode:
        break;
    }
    return ShortcutSection::context;
}

GlobalShortcut defaultShortcut(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::contextMonitor:
        return GlobalShortcut::contextMonitorDefault;
    case ShortcutAction::monitorNewContext:
    case ShortcutAction::newContext:
        return { 45, { command } }; // ⌘N
    case ShortcutAction::monitorReturn:
    case ShortcutAction::returnToContext:
        return { 31, { command } }; // ⌘O
    case ShortcutAction::monitorPin:
    case ShortcutAction::pin:
        return { 35, { command } }; // ⌘P
    case ShortcutAction::monitorClose:
    case ShortcutAction::close:
        return { 40, { command } }; // ⌘K
    case ShortcutAction::today:
        return { 17, { command } }; // ⌘T
    case ShortcutAction::previousDay:
        return { 123, { command } }; // ⌘←
    case ShortcutAction::nextDay:
        return { 124, { command } }; // ⌘→
    case ShortcutAction::timeline:
        return { 18, { command } }; // ⌘1
    case ShortcutAction::stats:
        return { 19, { command } }; // ⌘2
    case ShortcutAction::markProductive:
        return { 18, { optionCommand } }; // ⌥⌘1
    case ShortcutAction::markUnproductive:
        return { 19, { optionCommand } }; // ⌥⌘2
    case ShortcutAction::mergeSearch:
        return { 46, { shiftCommand } }; // ⇧⌘M
    case ShortcutAction::rename:
        return { 15, { command } }; // ⌘R
    case ShortcutAction::flag:
        return { 37, { shiftCommand } }; // ⇧⌘L
    case ShortcutAction::copyAll:
        return { 8, { shiftCommand } }; // ⇧⌘C
    case ShortcutAction::delete_:
        return { 51, { command } }; // ⌘⌫
    case ShortcutAction::flowMode:
        break;
    }
    return { 3, { shiftCommand } }; // ⇧⌘F
}

std::string_view title(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::contextMonitor:
        return "shortcutOpenClose";
    case ShortcutAction::monitorNewContext:
    case ShortcutAction::newContext:
        return "newContextAction";
    case ShortcutAction::monitorReturn:
    case ShortcutAction::returnToContext:
        return "commandReturn";
    case ShortcutAction::monitorPin:
    case ShortcutAction::pin:
        return "shortcutPin";
    case ShortcutAction::monitorClose:
    case ShortcutAction::close:
        return "shortcutClose";
    case ShortcutAction::today:
        return "commandGoToToday";
    case ShortcutAction::previousDay:
        return "dayNavigationPrevious";
    case ShortcutAction::nextDay:
        return "dayNavigationNext";
    case ShortcutAction::timeline:
        return "sectionTimeline";
    case ShortcutAction::stats:
        return "sectionStats";
    case ShortcutAction::markProductive:
        return "shortcutMarkProductive";
    case ShortcutAction::markUnproductive:
        return "shortcutMarkUnproductive";
    case ShortcutAction::mergeSearch:
        return "shortcutMergeSearch";
    case ShortcutAction::rename:
        return "contextRename";
    case ShortcutAction::flag:
        return "shortcutFlag";
    case ShortcutAction::copyAll:
        return "contextDetailCopyAll";
    case ShortcutAction::delete_:
        return "shortcutDelete";
    case ShortcutAction::flowMode:
        break;
    }
    return "shortcutFlowMode";
}

std::string_view fullTitle(ShortcutAction action)
{
    return action == ShortcutAction::contextMonitor ? "shortcutOpenCloseContextMonitor" : title(action);
}

std::string_view title(ShortcutSection section)
{
    switch (section) {
    case ShortcutSection::monitor:
        return "contextMonitorTitle";
    case ShortcutSection::file:
        return "shortcutSectionFile";
    case ShortcutSection::view:
        return "shortcutSectionView";
    case ShortcutSection::context:
        break;
    }
    return "shortcutSectionContext";
}

} // namespace quorvel

#include "Quorvel/ContextEditing/ContextRowMenu.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/ContextEditing/ContextDeleteButton.hpp"
#include "Quorvel/ContextEditing/ContextMenuItems.hpp"
#include "SharedUI/ContextEditing/ContextCloseButtonLabel.hpp"
#include "SharedUI/ContextEditing/ContextPinTexts.hpp"

namespace quorvel::ContextRowMenu {

namespace {

MenuItem renameItem(const ContextRecord& context, const ContextMenuEnvironment& environment)
{
    return { .title = localizedString("contextRenameMenu", environment.language),
        .shortcut = ShortcutAction::rename,
        .isEnabled = environment.renameRequest != nullptr,
        .action =
            [track = environment.trackClick, request = environment.renameRequest, id = context.id, name = context.name] {
                track(UsageEvent::Control::contextMenuRename);
                if (request)
                    request->target.set(ContextRenameRequest::Target { id, name });
            } };
}

MenuItem pinItem(const ContextRecord& context, const ContextMenuEnvironment& environment)
{
    const bool pinned = context.isPinned;
    return { .title = contextPinActionTitle(pinned, environment.language),
        .symbol = pinned ? "pin.slash" : "pin",
        .shortcut = ShortcutAction::pin,
        .action =
            [track = environment.trackClick, actions = environment.actions, now = environment.now, id = context.id,
                pinned] {
                track(UsageEvent::Control::contextMenuPin);
                actions.start(actions.setContextsPinned({ id }, !pinned, now()));
            } };
}

MenuItem closeItem(const ContextRecord& context, const ContextMenuEnvironment& environment)
{
    const bool closed = !context.isOpen();
    auto label = contextCloseButtonLabel(closed, environment.language);
    return { .title = std::move(label.title),
        .symbol = std::move(label.symbol),
        .shortcut = ShortcutAction::close,
        .action =
            [track = environment.trackClick, actions = environment.actions, now = environment.now, id = context.id,
                closed] {
                track(closed ? UsageEvent::Control::contextMenuReopen : UsageEvent::Control::contextMenuClose);
                actions.start(actions.setContextClosed(id, !closed, now()));
            } };
}

} // namespace

std::vector<MenuItem> items(const Inputs& inputs, const ContextMenuEnvironment& environment)
{
    if (!inputs.context)
        return {};
    const ContextRecord& context = *inputs.context;
    const auto& language = environment.language;
    std::vector<MenuItem> menu {
        MenuItem::submenu(localizedString("contextProductivityLabel", language),
            ContextMenuItems::productivity(context, environment)),
        MenuItem::submenu(localizedString("contextProjectLabel", language),
            ContextMenuItems::projects(context, inputs.projects, environment)),
        MenuItem::submenu(localizedString("contextMenuMerge", language),
            ContextMenuItems::merge(context.id, inputs.candidates, environment,
                UsageEvent::Control::contextMenuMergeCandidate, UsageEvent::Control::contextMenuMergeSearch)),
        renameItem(context, environment),
        ContextMenuItems::flag(context.id, inputs.isFlagged, environment, UsageEvent::Control::contextMenuFlag,
            UsageEvent::Control::contextMenuUnflag),
        MenuItem::divider(),
    };
    menu[4].shortcut = ShortcutAction::flag;
    if (context.isOpen())
        menu.push_back(pinItem(context, environment));
    menu.push_back(closeItem(context, environment));
    menu.push_back(ContextDeleteButton { context, environment.deleteRequest, UsageEvent::Control::contextMenuDelete }.item(
        language, environment.trackClick));
    menu.back().shortcut = ShortcutAction::delete_;
    return menu;
}

} // namespace quorvel::ContextRowMenu

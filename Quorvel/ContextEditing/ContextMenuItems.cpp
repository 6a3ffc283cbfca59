#include "Quorvel/ContextEditing/ContextMenuItems.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel::ContextMenuItems {

std::vector<MenuItem> productivity(const ContextRecord& context, const ContextMenuEnvironment& environment)
{
    std::vector<MenuItem> items;
    for (const auto& entry : rawValueTable(ContextProductivity {})) {
        const ContextProductivity value = entry.value;
        items.push_back({
            .kind = MenuItem::Kind::toggle,
            .title = title(value, environment.language),
            .shortcut = value == ContextProductivity::productive ? ShortcutAction::markProductive
                                                                  : ShortcutAction::markUnproductive,
            .isOn = context.productivity == value,
            .action =
                [actions = environment.actions, id = context.id, value] {
                    actions.start(actions.setContextProductivity(id, value, UsageEvent::CorrectionSource::mainWindow));
                },
        });
    }
    return items;
}

std::vector<MenuItem> merge(std::int64_t contextID, const std::vector<ContextRecord>& candidates,
    const ContextMenuEnvironment& environment, UsageEvent::Control candidateControl, UsageEvent::Control searchControl)
{
    const auto open = [&environment, contextID](UsageEvent::Control control, std::optional<std::int64_t> targetID) {
        return [track = environment.trackClick, request = environment.mergeRequest, control, contextID, targetID] {
            track(control);
            if (request)
                request->open(contextID, targetID);
        };
    };
    std::vector<MenuItem> items;
    for (const auto& candidate : candidates)
        items.push_back({ .title = candidate.name,
            .isEnabled = environment.mergeRequest != nullptr,
            .action = open(candidateControl, candidate.id) });
    if (!candidates.empty())
        items.push_back(MenuItem::divider());
    items.push_back({ .title = localizedString("contextMenuMergeSearch", environment.language),
        .shortcut = ShortcutAction::mergeSearch,
        .isEnabled = environment.mergeRequest != nullptr,
        .action = open(searchControl, std::nullopt) });
    return items;
}

std::vector<MenuItem> projects(
    const ContextRecord& context, const std::vector<ProjectRecord>& projects, const ContextMenuEnvironment& environment)
{
    const auto assign = [&environment, id = context.id](std::optional<std::int64_t> projectID) {
        return [actions = environment.actions, id, projectID] { actions.start(actions.setContextProject(id, projectID)); };
    };
    std::vector<MenuItem> items;
    for (const auto& project : projects) {
        items.push_back({
            .kind = MenuItem::Kind::toggle,
            .title = project.name,
            .symbol = std::string(project.iconSymbol()),
            .symbolColor = project.projectColor(),
            .isOn = context.projectID == project.id,
            .action = assign(project.id),
        });
    }
    if (!projects.empty())
        items.push_back(MenuItem::divider());
    items.push_back({
        .kind = MenuItem::Kind::toggle,
        .title = localizedString("projectChoiceNone", environment.language),
        .isOn = !context.projectID && context.isProjectSetByUser,
        .action = assign(std::nullopt),
    });
    items.push_back(MenuItem::divider());
    items.push_back({
        .title = localizedString("projectMenuNewProject", environment.language),
        .isEnabled = environment.newProjectRequest != nullptr,
        .action =
            [request = environment.newProjectRequest, id = context.id] {
                if (request)
                    request->target.set(NewProjectRequest::Target { id });
            },
    });
    return items;
}

MenuItem flag(std::int64_t contextID, bool isFlagged, const ContextMenuEnvironment& environment,
    UsageEvent::Control flagControl, UsageEvent::Control unflagControl)
{
    if (isFlagged) {
        return { .title = localizedString("flagRemove", environment.language),
            .symbol = "flag.slash",
            .action =
                [track = environment.trackClick, actions = environment.actions, unflagControl, contextID] {
                    track(unflagControl);
                    actions.start(actions.unflagContext(contextID));
                } };
    }
    return { .title = localizedString("flagMenu", environment.language),
        .symbol = "flag",
        .isEnabled = environment.flagRequest != nullptr,
        .action =
            [track = environment.trackClick, request = environment.flagRequest, flagControl, contextID] {
                track(flagControl);
                if (request)
                    request->contextID.set(contextID);
            } };
}

} // namespace quorvel::ContextMenuItems

#include "SharedUI/ContextEditing/NewContextSheet.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

namespace {

ContextStore::ProjectChoice storeChoice(const ManualContextProject& project)
{
    switch (project.kind) {
    case ManualContextProject::Kind::automatic:
        return std::nullopt;
    case ManualContextProject::Kind::none:
        return std::optional<std::int64_t>();
    case ManualContextProject::Kind::project:
        return std::optional<std::int64_t>(project.projectID);
    }
    return std::nullopt;
}

boost::asio::awaitable<bool> create(ContextEditServices services, std::function<void()> onSaved, NewContextSheet::Draft draft)
{
    const Date at = services.now();
    auto make = [draft = std::move(draft), at](ContextStore& store) {
        return store.createContext(draft.name, "", draft.productivity, storeChoice(draft.project), std::nullopt, at);
    };
    // The sheet shows its own error line; the failure is not reported elsewhere.
    if (!co_await editStore(services.store(), std::move(make)))
        co_return false;
    services.track(UsageEvent::ContextCreated { UsageEvent::CreateSource::mac });
    if (onSaved)
        onSaved();
    co_return true;
}

} // namespace

std::shared_ptr<NewContextSheet> NewContextSheet::make(std::vector<ProjectRecord> projects, Environment environment)
{
    const std::shared_ptr<NewContextSheet> sheet(new NewContextSheet(std::move(projects), std::move(environment)));
    sheet->self_ = sheet;
    return sheet;
}

NewContextSheet::Save NewContextSheet::creating(ContextEditServices services, std::function<void()> onSaved)
{
    return [services = std::move(services), onSaved = std::move(onSaved)](Draft draft) {
        return create(services, onSaved, std::move(draft));
    };
}

NewContextSheet::NewContextSheet(std::vector<ProjectRecord> projects, Environment environment)
    : save_(std::move(environment.save))
    , saving_({}, { std::move(environment.dismiss), std::move(environment.executor), environment.language })
    , projects_(std::move(projects))
{
}

DialogSheet NewContextSheet::dialog() const
{
    return saving_.dialog("newContextAction", DialogSheet::Width::form, "newContextAddButton", [weak = self_] {
        if (const auto self = weak.lock())
            self->submit();
    });
}

const ProjectRecord* NewContextSheet::listedProject(std::int64_t id) const
{
    const auto found = std::ranges::find(projects_, id, &ProjectRecord::id);
    return found == projects_.end() ? nullptr : &*found;
}

std::optional<NewContextSheet::ProjectLabel> NewContextSheet::projectLabel() const
{
    switch (project_.kind) {
    case ManualContextProject::Kind::automatic:
        return ProjectLabel { localizedString("projectChoiceAutomatic", saving_.language()), std::nullopt };
    case ManualContextProject::Kind::none:
        return ProjectLabel { localizedString("projectChoiceNoneShort", saving_.language()), std::nullopt };
    case ManualContextProject::Kind::project:
        break;
    }
    const ProjectRecord* listed = listedProject(project_.projectID);
    if (!listed)
        return std::nullopt;
    return ProjectLabel { listed->name, *listed };
}

std::vector<MenuItem> NewContextSheet::projectMenu() const
{
    const auto toggle = [this](std::string title, ManualContextProject choice) {
        return MenuItem { .kind = MenuItem::Kind::toggle,
            .title = std::move(title),
            .isOn = project_ == choice,
            .action = [weak = self_, choice] {
                if (const auto self = weak.lock())
                    self->chooseProject(choice);
            } };
    };
    std::vector<MenuItem> items { toggle(localizedString("projectChoiceAutomatic", saving_.language()),
                                      ManualContextProject::automatic()),
        MenuItem::divider() };
    for (const auto& project : projects_) {
        MenuItem item = toggle(project.name, ManualContextProject::project(project.id));
        item.symbol = std::string(project.iconSymbol());
        item.symbolColor = project.projectColor();
        items.push_back(std::move(item));
    }
    if (!projects_.empty())
        items.push_back(MenuItem::divider());
    items.push_back(toggle(localizedString("projectChoiceNone", saving_.language()), ManualContextProject::none()));
    return items;
}

void NewContextSheet::setName(std::string name)
{
    saving_.setName(std::move(name));
    onChange_.notify();
}

void NewContextSheet::chooseProject(ManualContextProject project)
{
    project_ = project;
    if (project.kind == ManualContextProject::Kind::project) {
        const ProjectRecord* listed = listedProject(project.projectID);
        if (listed && listed->marksProductive)
            productivity_ = ContextProductivity::productive;
    }
    onChange_.notify();
}

void NewContextSheet::setProductivity(ContextProductivity productivity)
{
    productivity_ = productivity;
    onChange_.notify();
}

void NewContextSheet::setProjects(std::vector<ProjectRecord> projects)
{
    projects_ = std::move(projects);
    if (project_.kind == ManualContextProject::Kind::project && !listedProject(project_.projectID))
        project_ = ManualContextProject::automatic();
    onChange_.notify();
}

void NewContextSheet::submit()
{
    // The draft takes the choices as they are when Add is pressed.
    auto saveDraft = [save = save_, productivity = productivity_, project = project_](std::string name) {
        return save(Draft { std::move(name), productivity, project });
    };
    saving_.submit(self_.lock(), saveDraft, [this] { onChange_.notify(); });
}

} // namespace quorvel

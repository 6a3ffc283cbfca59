#include "Quorvel/Projects/ProjectSettingsPage.hpp"

#include <algorithm>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

namespace {

std::vector<std::int64_t> idsOf(const std::vector<ProjectRecord>& projects)
{
    std::vector<std::int64_t> ids;
    for (const auto& project : projects)
        ids.push_back(project.id);
    return ids;
}

} // namespace

std::shared_ptr<ProjectSettingsPage> ProjectSettingsPage::make(Sources sources)
{
    return std::shared_ptr<ProjectSettingsPage>(new ProjectSettingsPage(std::move(sources)));
}

ProjectSettingsPage::ProjectSettingsPage(Sources sources)
    : sources_(std::move(sources))
    , reorder_(ProjectReorder::make({ sources_.catalog, sources_.clock, sources_.services.executor }))
    , shownIDs_(idsOf(sources_.catalog->projects()))
{
    catalogListener_ = sources_.catalog->onChange().add([this] { catalogChanged(); });
    draftListener_ = reorder_->addDraftListener([this](bool animated) {
        movesAnimated_ = animated;
        onChange_.notify();
        movesAnimated_ = false;
    });
}

ProjectSettingsPage::~ProjectSettingsPage()
{
    sources_.catalog->onChange().remove(catalogListener_);
    reorder_->removeDraftListener(draftListener_);
}

void ProjectSettingsPage::catalogChanged()
{
    std::vector<std::int64_t> ids = idsOf(sources_.catalog->projects());
    const std::vector<std::int64_t> previous = std::exchange(shownIDs_, ids);
    onChange_.notify();
    if (previous.empty() || !scrollTo)
        return;
    // The last new id is the one added: it is brought into view, nothing else is.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        if (std::ranges::find(previous, *id) == previous.end()) {
            scrollTo(*id);
            return;
        }
    }
}

std::shared_ptr<ProjectSheet> ProjectSettingsPage::makeSheet(std::function<void()> dismiss) const
{
    if (!isAddingProject_ && !editingProject_)
        return nullptr;
    const std::optional<std::int64_t> editedID
        = editingProject_ ? std::optional<std::int64_t>(editingProject_->id) : std::nullopt;
    return ProjectSheet::make(editingProject_, sources_.catalog->nextColor(),
        { .save = ProjectSheet::saving(sources_.catalog, editedID),
            .onSaved = nullptr,
            .dismiss = std::move(dismiss),
            .executor = sources_.services.executor,
            .language = sources_.language });
}

void ProjectSettingsPage::sheetClosed()
{
    isAddingProject_ = false;
    editingProject_.reset();
    onChange_.notify();
}

void ProjectSettingsPage::add()
{
    sources_.trackClick(UsageEvent::Control::settingsProjectAdd);
    editingProject_.reset();
    isAddingProject_ = true;
    onChange_.notify();
}

void ProjectSettingsPage::edit(const ProjectRecord& project)
{
    sources_.trackClick(UsageEvent::Control::settingsProjectEdit);
    isAddingProject_ = false;
    editingProject_ = project;
    onChange_.notify();
}

void ProjectSettingsPage::start(boost::asio::awaitable<void> work)
{
    boost::asio::co_spawn(sources_.services.executor, std::move(work), boost::asio::detached);
}

void ProjectSettingsPage::askToDelete(const ProjectRecord& project)
{
    sources_.trackClick(UsageEvent::Control::settingsProjectDelete);
    start(countThenAsk(project));
}

boost::asio::awaitable<void> ProjectSettingsPage::countThenAsk(ProjectRecord project)
{
    // The page may close meanwhile: the count still ends, and tells no one.
    const std::weak_ptr<ProjectSettingsPage> weak = weak_from_this();
    auto count = [id = project.id](ContextStore& store) { return store.projectContextCount(id); };
    auto counting = editStore(sources_.services.store(), std::move(count));
    const std::optional<std::int64_t> counted = co_await std::move(counting);
    const auto self = weak.lock();
    if (!self)
        co_return;
    const auto language = sources_.language();
    // A count that could not be read is not shown as none.
    const std::string message = counted
        ? localizedString(LocalizedStringResource { "projectDeleteAlertMessage", { *counted } }, language)
        : localizedString("projectDeleteAlertMessageUncounted", language);
    deleteConfirmation_ = DeleteConfirmation { project,
        localizedString(LocalizedStringResource { "projectDeleteAlertTitle", { project.name } }, language), message,
        localizedString("commonDelete", language), localizedString("commonCancel", language) };
    onChange_.notify();
}

void ProjectSettingsPage::confirmDelete()
{
    if (!deleteConfirmation_)
        return;
    ProjectRecord project = std::exchange(deleteConfirmation_, std::nullopt)->project;
    onChange_.notify();
    start(deleteProject(std::move(project)));
}

boost::asio::awaitable<void> ProjectSettingsPage::deleteProject(ProjectRecord project)
{
    auto remove = [id = project.id](ContextStore& store) { store.deleteProject(id); };
    // The catalogue follows the store's change notice; a failure shows nothing.
    ContextEditServices services = sources_.services;
    auto removing = editStore(services.store(), std::move(remove));
    if (co_await std::move(removing))
        services.track(UsageEvent::projectDeleted);
}

void ProjectSettingsPage::cancelDelete()
{
    if (!deleteConfirmation_)
        return;
    deleteConfirmation_.reset();
    onChange_.notify();
}

} // namespace quorvel

#include "SharedUI/ContextEditing/ProjectCatalog.hpp"

#include <algorithm>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Records/ProjectRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/ContextStoreError.hpp"
#include "Foundation/Text.hpp"
#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

std::shared_ptr<ProjectCatalog> ProjectCatalog::shared()
{
    static const auto catalog = make({ ContextEditServices::shared(), NotificationCenter::shared() });
    return catalog;
}

std::shared_ptr<ProjectCatalog> ProjectCatalog::make(Sources sources)
{
    const std::shared_ptr<ProjectCatalog> catalog(new ProjectCatalog(std::move(sources)));
    catalog->observer_ = catalog->sources_.center->addObserver(ContextStore::didChangeNotification,
        catalog->sources_.services.executor, [weak = std::weak_ptr(catalog)](const Notification&) {
            if (const auto self = weak.lock())
                self->startReload();
        });
    catalog->startReload();
    return catalog;
}

ProjectCatalog::ProjectCatalog(Sources sources)
    : sources_(std::move(sources))
{
}

void ProjectCatalog::startReload()
{
    ++generation_;
    ++running_;
    // The spawned function holds the catalog until its load has ended.
    boost::asio::co_spawn(sources_.services.executor,
        [self = shared_from_this(), generation = generation_] { return self->reload(generation); },
        boost::asio::detached);
}

boost::asio::awaitable<void> ProjectCatalog::reload(std::int64_t generation)
{
    auto read = [](ContextStore& store) { return store.projects(); };
    auto loaded = co_await editStore(sources_.services.store(), std::move(read));
    --running_;
    if (loaded && generation == generation_)
        assign(std::move(*loaded));
}

void ProjectCatalog::assign(std::vector<ProjectRecord> projects)
{
    if (projects == projects_)
        return;
    projects_ = std::move(projects);
    onChange_.notify();
}

std::optional<ProjectRecord> ProjectCatalog::project(std::optional<std::int64_t> id) const
{
    if (!id)
        return std::nullopt;
    const auto found = std::ranges::find(projects_, *id, &ProjectRecord::id);
    return found == projects_.end() ? std::nullopt : std::optional(*found);
}

ProjectColor ProjectCatalog::nextColor() const
{
    constexpr auto colors = rawValueTable(ProjectColor {});
    std::vector<int> used;
    for (const auto& project : projects_)
        used.push_back(static_cast<int>(project.projectColor()));
    return colors[static_cast<std::size_t>(ProjectRules::nextColorIndex(static_cast<int>(colors.size()), used))].value;
}

boost::asio::awaitable<ProjectSaveResult> ProjectCatalog::saveProject(ProjectDraft draft, std::int64_t id, bool isNew)
{
    const auto store = sources_.services.store();
    if (!store)
        co_return ProjectSaveResult::failed();
    draft.about = trimmingWhitespaceAndNewlines(draft.about);
    auto save = [draft = std::move(draft), id, isNew](ContextStore& store) {
        const std::string color(rawValue(draft.color));
        if (!isNew) {
            store.updateProject(id, draft.name, draft.about, color, draft.icon, draft.marksProductive);
            return id;
        }
        return store.createProject(draft.name, draft.about, color, draft.icon, draft.marksProductive);
    };
    std::optional<std::int64_t> saved;
    bool duplicate = false;
    try {
        saved = co_await store->call(std::move(save));
    } catch (const ContextStoreError& error) {
        duplicate = error.code() == ContextStoreError::Code::duplicateProjectName;
    } catch (const std::exception&) {
    }
    if (!saved)
        co_return duplicate ? ProjectSaveResult::duplicateName() : ProjectSaveResult::failed();
    if (isNew)
        sources_.services.track(UsageEvent::projectCreated);
    co_return ProjectSaveResult::saved(*saved);
}

void ProjectCatalog::applyOrder(const std::vector<std::int64_t>& ids)
{
    std::vector<std::int64_t> current;
    for (const auto& project : projects_)
        current.push_back(project.id);
    const auto order = ProjectRules::ordered(ids, current);
    std::vector<ProjectRecord> reordered;
    for (const auto id : order)
        reordered.push_back(*project(id));
    assign(std::move(reordered));
    ++generation_;
    ++running_;
    boost::asio::co_spawn(sources_.services.executor,
        [self = shared_from_this(), order] { return self->saveOrder(order); }, boost::asio::detached);
}

boost::asio::awaitable<void> ProjectCatalog::saveOrder(std::vector<std::int64_t> ids)
{
    auto write = [ids = std::move(ids)](ContextStore& store) { store.reorderProjects(ids); };
    const bool stored = (co_await editStore(sources_.services.store(), std::move(write))).has_value();
    --running_;
    if (!stored)
        startReload();
}

} // namespace quorvel

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ProjectColor.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"

namespace quorvel {

// The program's list of projects in the store's order, loaded at creation and again after every
// "ContextStoreDidChange". Each load takes a generation number when it starts and lands only
// while that number is still the newest, so a slow old load never overwrites a newer one. It
// also proposes a colour for a new project, saves projects and stores a new order. Confined to
// the main executor.
class ProjectCatalog : public std::enable_shared_from_this<ProjectCatalog> {
public:
    struct Sources {
        ContextEditServices services; // the store, the usage reporter and the main executor
        std::shared_ptr<NotificationCenter> center; // where the store's changes are announced
    };

    // The program's own, made on first use over the shared services and notification center.
    static std::shared_ptr<ProjectCatalog> shared();
    // Starts following the store's changes and the first load.
    static std::shared_ptr<ProjectCatalog> make(Sources sources);

    ProjectCatalog(const ProjectCatalog&) = delete;
    ProjectCatalog& operator=(const ProjectCatalog&) = delete;

    const std::vector<ProjectRecord>& projects() const { return projects_; }
    // Told when projects() changed; an equal list tells no one.
    ChangeCallbacks& onChange() { return onChange_; }
    // Loads started or set aside so far.
    std::int64_t generation() const { return generation_; }
    // Whether a load or an order write has not ended yet.
    bool isLoading() const { return running_ > 0; }

    // The project with that id; none for none or an id not listed.
    std::optional<ProjectRecord> project(std::optional<std::int64_t> id) const;
    // The first colour no project uses, in the colours' order; when all are used, the colour at
    // the number of projects modulo 12. Names that are no colour count as blue.
    ProjectColor nextColor() const;
    // Creates (recording projectCreated) or rewrites the project, with the about text trimmed;
    // duplicateName when another project has the name, failed on any other failure or without a
    // store. The list follows through the store's change notice.
    boost::asio::awaitable<ProjectSaveResult> saveProject(ProjectDraft draft, std::int64_t id, bool isNew);
    // Shows the projects in that order at once (ids first, once each, then the rest) and stores
    // it; a failed store write reloads the order the store still has.
    void applyOrder(const std::vector<std::int64_t>& ids);

private:
    explicit ProjectCatalog(Sources sources);
    void startReload();
    boost::asio::awaitable<void> reload(std::int64_t generation);
    boost::asio::awaitable<void> saveOrder(std::vector<std::int64_t> ids);
    void assign(std::vector<ProjectRecord> projects);

    Sources sources_;
    std::vector<ProjectRecord> projects_;
    std::int64_t generation_ = 0;
    int running_ = 0;
    NotificationObserver observer_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel

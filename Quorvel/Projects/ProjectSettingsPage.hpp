#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/Usage/UsageControl.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Projects/ProjectReorder.hpp"
#include "Quorvel/Projects/ProjectSheet.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"

namespace quorvel {

class ProjectCatalog;

// The projects tab: the catalogue's projects in their order (the drag's draft while one is over
// the list), each with edit and delete, and the add button. Adding and editing open the project
// sheet; deleting counts the project's contexts and asks first. When a project is added to a list
// that had some, the new row is brought into view; renames, reorders and deletes scroll nothing.
// The page keeps no copy of the projects. Main executor only.
class ProjectSettingsPage : public std::enable_shared_from_this<ProjectSettingsPage> {
public:
    struct Sources {
        std::shared_ptr<ProjectCatalog> catalog;
        ContextEditServices services; // the store, the usage reporter and the main executor
        std::function<void(UsageEvent::Control)> trackClick;
        std::shared_ptr<Clock> clock; // the drag's autoscroll
        std::function<AppLanguage::Resolved()> language;
    };

    // What the delete confirmation shows.
    struct DeleteConfirmation {
        ProjectRecord project;
        std::string title;
        std::string message;
        std::string deleteButton;
        std::string cancelButton;

        friend bool operator==(const DeleteConfirmation&, const DeleteConfirmation&) = default;
    };

    static std::shared_ptr<ProjectSettingsPage> make(Sources sources);
    ~ProjectSettingsPage();
    ProjectSettingsPage(const ProjectSettingsPage&) = delete;
    ProjectSettingsPage& operator=(const ProjectSettingsPage&) = delete;

    ProjectReorder& reorder() const { return *reorder_; }
    // The rows in display order.
    const std::vector<ProjectRecord>& projects() const { return reorder_->items(); }
    AppLanguage::Resolved language() const { return sources_.language(); }
    // Told when the list, a sheet or the confirmation changed.
    ChangeCallbacks& onChange() { return onChange_; }
    // While a change is told: whether rows that change place move there with an animation (the
    // drag's draft changing order or going away).
    bool movesAnimated() const { return movesAnimated_; }
    // Where a newly added project's row is brought into view; set by the widget.
    std::function<void(std::int64_t projectID)> scrollTo;

    bool isAddingProject() const { return isAddingProject_; }
    const std::optional<ProjectRecord>& editingProject() const { return editingProject_; }
    // The sheet for the add or edit in progress, closing through `dismiss`; none without one.
    std::shared_ptr<ProjectSheet> makeSheet(std::function<void()> dismiss) const;
    // The shown sheet went away (Cancel, a save, the window manager).
    void sheetClosed();
    void add();
    void edit(const ProjectRecord& project);

    // Counts the project's contexts, then asks.
    void askToDelete(const ProjectRecord& project);
    const std::optional<DeleteConfirmation>& deleteConfirmation() const { return deleteConfirmation_; }
    // The confirmation's buttons; both take it away.
    void confirmDelete();
    void cancelDelete();

private:
    explicit ProjectSettingsPage(Sources sources);
    void catalogChanged();
    boost::asio::awaitable<void> countThenAsk(ProjectRecord project);
    boost::asio::awaitable<void> deleteProject(ProjectRecord project);
    void start(boost::asio::awaitable<void> work);

    Sources sources_;
    std::shared_ptr<ProjectReorder> reorder_;
    ChangeCallbacks onChange_;
    ChangeCallbacks::Id catalogListener_ = 0;
    std::size_t draftListener_ = 0;
    std::vector<std::int64_t> shownIDs_; // the catalogue's ids as last seen
    bool movesAnimated_ = false;
    bool isAddingProject_ = false;
    std::optional<ProjectRecord> editingProject_;
    std::optional<DeleteConfirmation> deleteConfirmation_;
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"
#include "SharedUI/Menus/MenuItem.hpp"
#include "SharedUI/Sheets/SheetSaving.hpp"

namespace quorvel {

// The project a context started by hand gets: left to the rules (automatic), none by the user's
// choice, or one of the user's projects.
struct ManualContextProject {
    enum class Kind { automatic, none, project };

    Kind kind = Kind::automatic;
    std::int64_t projectID = 0; // for `project` only

    static ManualContextProject automatic() { return {}; }
    static ManualContextProject none() { return { Kind::none }; }
    static ManualContextProject project(std::int64_t id) { return { Kind::project, id }; }

    friend bool operator==(const ManualContextProject&, const ManualContextProject&) = default;
};

// The sheet in which the user starts a context by hand: a name, a project and a productivity.
// Add is off while the name is blank (after trimming spaces and line breaks) and while a save
// runs; it saves, closes the sheet when the context was made and otherwise shows
// "contextSaveError" under the name, which the next edit of the name takes away. Choosing a
// project that marks its contexts productive makes the choice productive. Main executor only.
class NewContextSheet {
public:
    struct Draft {
        std::string name; // trimmed, never empty
        ContextProductivity productivity = ContextProductivity::productive;
        ManualContextProject project;

        friend bool operator==(const Draft&, const Draft&) = default;
    };
    // Makes the context; true when it was made.
    using Save = std::function<boost::asio::awaitable<bool>(Draft draft)>;

    struct Environment {
        Save save;
        std::function<void()> dismiss; // closes the presented sheet
        Executor executor; // where a save runs: the main executor
        std::function<AppLanguage::Resolved()> language;
    };

    static std::shared_ptr<NewContextSheet> make(std::vector<ProjectRecord> projects, Environment environment);

    // The program's save: creates the open context in the store at the current time (pinned
    // when productive), records contextCreated from this computer, then runs `onSaved`. False
    // without a store or when the store refused (a project deleted meanwhile, a failed write).
    static Save creating(ContextEditServices services, std::function<void()> onSaved);

    NewContextSheet(const NewContextSheet&) = delete;
    NewContextSheet& operator=(const NewContextSheet&) = delete;

    const std::vector<ProjectRecord>& projects() const { return projects_; }
    const std::string& name() const { return saving_.name(); }
    const ManualContextProject& project() const { return project_; }
    ContextProductivity productivity() const { return productivity_; }
    std::optional<std::string> error() const { return saving_.error(); }
    bool isSaving() const { return saving_.isSaving(); }
    bool canAdd() const { return saving_.canSave(); }
    AppLanguage::Resolved language() const { return saving_.language(); }
    // Told whenever anything above changed.
    ChangeCallbacks& onChange() { return onChange_; }

    // The frame: title, no message, Cancel and Add as they are now.
    DialogSheet dialog() const;
    // What the project menu's button shows: a text for automatic and none, the chosen project
    // (drawn as a menu entry), or nothing when that project is not listed.
    struct ProjectLabel {
        std::string text;
        std::optional<ProjectRecord> project;

        friend bool operator==(const ProjectLabel&, const ProjectLabel&) = default;
    };
    std::optional<ProjectLabel> projectLabel() const;
    // Automatic, a divider, the projects, a divider when there are any, and none; each a toggle
    // that is on for the current choice and chooses it.
    std::vector<MenuItem> projectMenu() const;

    void setName(std::string name);
    void chooseProject(ManualContextProject project);
    void setProductivity(ContextProductivity productivity);
    // A new list from the catalog: a chosen project that is gone turns the choice into automatic.
    void setProjects(std::vector<ProjectRecord> projects);
    // Add's action: starts saving unless the name is blank or a save runs.
    void submit();

private:
    NewContextSheet(std::vector<ProjectRecord> projects, Environment environment);
    const ProjectRecord* listedProject(std::int64_t id) const;

    Save save_;
    SheetSaving saving_;
    std::vector<ProjectRecord> projects_;
    ManualContextProject project_;
    ContextProductivity productivity_ = ContextProductivity::productive;
    ChangeCallbacks onChange_;
    std::weak_ptr<NewContextSheet> self_; // the sheet as its buttons and its save hold it
};

} // namespace quorvel

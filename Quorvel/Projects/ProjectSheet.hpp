#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "Quorvel/Projects/ProjectIconCircle.hpp"
#include "Quorvel/Projects/ProjectStylePicker.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"
#include "SharedUI/Sheets/SheetSaving.hpp"

namespace quorvel {

class ProjectCatalog;

// The sheet that makes a new project or edits one: name, about text, colour, icon and whether the
// project's contexts count as productive. It never touches the store: the presenter hands in the
// save. Create (or Save) is off while the name is blank and while a save runs; a saved project is
// reported to `onSaved` and closes the sheet, a refused name or a failed save shows its line under
// the name until the name is edited again. The save outlives the sheet's widget: Cancel closes at
// once, and a later success still reaches `onSaved`. Main executor only.
class ProjectSheet {
public:
    using Save = std::function<boost::asio::awaitable<ProjectSaveResult>(ProjectDraft draft)>;

    struct Environment {
        Save save;
        std::function<void(std::int64_t projectID)> onSaved; // none: nothing to do
        std::function<void()> dismiss; // closes the presented sheet
        Executor executor; // where a save runs: the main executor
        std::function<AppLanguage::Resolved()> language;
    };

    static constexpr double circleSize = 28;
    static constexpr double leadingIndent = 38; // the circle and the row's spacing

    // A sheet for `editing`, or for a new project in `defaultColor` when there is none.
    static std::shared_ptr<ProjectSheet> make(
        std::optional<ProjectRecord> editing, ProjectColor defaultColor, Environment environment);

    // The catalogue's save: a new project, or the edited one under its id.
    static Save saving(std::shared_ptr<ProjectCatalog> catalog, std::optional<std::int64_t> editedID);

    ProjectSheet(const ProjectSheet&) = delete;
    ProjectSheet& operator=(const ProjectSheet&) = delete;

    const std::optional<ProjectRecord>& editing() const { return editing_; }
    const std::string& name() const { return saving_.name(); }
    const std::string& about() const { return about_; }
    ProjectColor color() const { return color_; }
    const std::string& icon() const { return icon_; }
    bool marksProductive() const { return marksProductive_; }
    std::optional<std::string> error() const { return saving_.error(); }
    bool isSaving() const { return saving_.isSaving(); }
    AppLanguage::Resolved language() const { return saving_.language(); }
    // Told whenever anything above changed.
    ChangeCallbacks& onChange() { return onChange_; }

    // The frame: the title, no message, Cancel and Create (Save when editing) as they are now.
    DialogSheet dialog() const;
    ProjectIconCircle circle() const { return { icon_, color_, circleSize }; }
    // The style picker over this sheet's colour and icon.
    ProjectStylePicker picker() const;

    // Typing in the name takes a shown error away.
    void setName(std::string name);
    void setAbout(std::string about);
    void setColor(ProjectColor color);
    void setIcon(std::string icon);
    void setMarksProductive(bool marksProductive);
    // The primary button's action: saves the trimmed name, the about text as typed and the other
    // values as they are now, unless the name is blank or a save runs.
    void submit();

private:
    ProjectSheet(std::optional<ProjectRecord> editing, ProjectColor defaultColor, Environment environment);

    std::optional<ProjectRecord> editing_;
    Save save_;
    std::function<void(std::int64_t)> onSaved_;
    SheetSaving saving_;
    std::string about_;
    ProjectColor color_;
    std::string icon_;
    bool marksProductive_ = true;
    ChangeCallbacks onChange_;
    std::weak_ptr<ProjectSheet> self_; // the sheet as its buttons, its picker and its save hold it
};

} // namespace quorvel

#include "Quorvel/Projects/ProjectSheet.hpp"

#include "SharedUI/ContextEditing/ProjectCatalog.hpp"

namespace quorvel {

namespace {

boost::asio::awaitable<std::optional<std::string>> saveDraft(
    ProjectSheet::Save save, std::function<void(std::int64_t)> onSaved, ProjectDraft draft)
{
    auto saving = save(std::move(draft));
    const ProjectSaveResult result = co_await std::move(saving);
    switch (result.kind()) {
    case ProjectSaveResult::Kind::saved:
        if (onSaved)
            onSaved(*result.projectID());
        co_return std::nullopt;
    case ProjectSaveResult::Kind::duplicateName:
        co_return "projectDuplicateError";
    case ProjectSaveResult::Kind::failed:
        break;
    }
    co_return "projectSaveError";
}

boost::asio::awaitable<ProjectSaveResult> saveInCatalog(
    std::shared_ptr<ProjectCatalog> catalog, std::optional<std::int64_t> editedID, ProjectDraft draft)
{
    auto saving = catalog->saveProject(std::move(draft), editedID.value_or(0), !editedID);
    co_return co_await std::move(saving);
}

} // namespace

std::shared_ptr<ProjectSheet> ProjectSheet::make(
    std::optional<ProjectRecord> editing, ProjectColor defaultColor, Environment environment)
{
    const std::shared_ptr<ProjectSheet> sheet(new ProjectSheet(std::move(editing), defaultColor, std::move(environment)));
    sheet->self_ = sheet;
    return sheet;
}

ProjectSheet::Save ProjectSheet::saving(std::shared_ptr<ProjectCatalog> catalog, std::optional<std::int64_t> editedID)
{
    return [catalog = std::move(catalog), editedID](ProjectDraft draft) {
        return saveInCatalog(catalog, editedID, std::move(draft));
    };
}

ProjectSheet::ProjectSheet(std::optional<ProjectRecord> editing, ProjectColor defaultColor, Environment environment)
    : editing_(std::move(editing))
    , save_(std::move(environment.save))
    , onSaved_(std::move(environment.onSaved))
    , saving_(editing_ ? editing_->name : std::string(),
          { std::move(environment.dismiss), std::move(environment.executor), environment.language })
    , about_(editing_ ? editing_->about : std::string())
    , color_(editing_ ? editing_->projectColor() : defaultColor)
    , icon_(editing_ ? editing_->iconSymbol() : ProjectIcons::defaultSymbol)
    , marksProductive_(editing_ ? editing_->marksProductive : true)
{
}

DialogSheet ProjectSheet::dialog() const
{
    return saving_.dialog(editing_ ? "projectEditTitle" : "projectNewTitle", DialogSheet::Width::form,
        editing_ ? "commonSave" : "projectCreateButton", [weak = self_] {
            if (const auto self = weak.lock())
                self->submit();
        });
}

ProjectStylePicker ProjectSheet::picker() const
{
    const auto with = [weak = self_](auto action) {
        return [weak, action](auto value) {
            if (const auto self = weak.lock())
                action(*self, std::move(value));
        };
    };
    // The picker lives in the sheet's widget, which the sheet outlives.
    return ProjectStylePicker({ [this] { return color_; },
                                  with([](ProjectSheet& sheet, ProjectColor color) { sheet.setColor(color); }),
                                  [this] { return icon_; },
                                  with([](ProjectSheet& sheet, std::string icon) { sheet.setIcon(std::move(icon)); }) },
        saving_.language());
}

void ProjectSheet::setName(std::string name)
{
    saving_.setName(std::move(name));
    onChange_.notify();
}

void ProjectSheet::setAbout(std::string about)
{
    about_ = std::move(about);
    onChange_.notify();
}

void ProjectSheet::setColor(ProjectColor color)
{
    color_ = color;
    onChange_.notify();
}

void ProjectSheet::setIcon(std::string icon)
{
    icon_ = std::move(icon);
    onChange_.notify();
}

void ProjectSheet::setMarksProductive(bool marksProductive)
{
    marksProductive_ = marksProductive;
    onChange_.notify();
}

void ProjectSheet::submit()
{
    // The draft takes the values as they are when the button is pressed.
    auto save = [save = save_, onSaved = onSaved_, about = about_, color = color_, icon = icon_,
                    marksProductive = marksProductive_](std::string name) {
        return saveDraft(save, onSaved, ProjectDraft { std::move(name), about, color, icon, marksProductive });
    };
    saving_.submitKeyed(self_.lock(), std::move(save), [this] { onChange_.notify(); });
}

} // namespace quorvel

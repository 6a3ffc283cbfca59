#include "Quorvel/ContextEditing/ContextEditSheets.hpp"

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/ContextEditing/ContextRenameSheetWidget.hpp"
#include "SharedUI/ContextEditing/NewContextSheetWidget.hpp"
#include "SharedUI/ContextEditing/StoreNewContextSheet.hpp"

namespace quorvel {

namespace {

// A function that closes the sheet it is given later, once the sheet exists; nothing once gone.
template <class Sheet>
std::pair<std::function<void()>, std::shared_ptr<QPointer<Sheet>>> closer()
{
    auto sheet = std::make_shared<QPointer<Sheet>>();
    return { [sheet] {
                if (*sheet)
                    (*sheet)->close();
            },
        sheet };
}

// Shows the sheet modal to the window; it deletes itself once closed.
void present(QDialog& sheet)
{
    sheet.setAttribute(Qt::WA_DeleteOnClose);
    sheet.open();
}

} // namespace

ContextEditSheets::ContextEditSheets(QWidget& window, Requests requests, Sources sources)
    : window_(window)
    , requests_(std::move(requests))
    , sources_(std::move(sources))
{
    renameListener_ = requests_.renaming->target.onChange().add([this] { renameRequestChanged(); });
    if (requests_.content) {
        contentListener_ = requests_.content->listeners().add([this](ContentView::Change change) {
            if (change == ContentView::Change::addingContext)
                addingChanged();
        });
    }
    if (requests_.merging)
        mergeListener_ = requests_.merging->sheet.onChange().add([this] { mergeRequestChanged(); });
    if (requests_.splitting)
        splitListener_ = requests_.splitting->sheet.onChange().add([this] { splitRequestChanged(); });
    if (requests_.newProject)
        newProjectListener_ = requests_.newProject->target.onChange().add([this] { newProjectRequestChanged(); });
    renameRequestChanged();
    addingChanged();
    mergeRequestChanged();
    splitRequestChanged();
    newProjectRequestChanged();
}

ContextEditSheets::~ContextEditSheets()
{
    requests_.renaming->target.onChange().remove(renameListener_);
    if (requests_.content)
        requests_.content->listeners().remove(contentListener_);
    if (requests_.merging)
        requests_.merging->sheet.onChange().remove(mergeListener_);
    if (requests_.splitting)
        requests_.splitting->sheet.onChange().remove(splitListener_);
    if (requests_.newProject)
        requests_.newProject->target.onChange().remove(newProjectListener_);
    delete renameSheet_;
    delete newContextSheet_;
    delete mergeSheet_;
    delete splitSheet_;
    delete projectSheet_;
}

void ContextEditSheets::renameRequestChanged()
{
    const auto& target = requests_.renaming->target.get();
    // The sheet on screen goes either way: a new target starts a fresh one.
    if (QPointer<ContextRenameSheetWidget> shown = std::exchange(renameSheet_, nullptr))
        shown->close();
    if (!target)
        return;
    auto [dismiss, shown] = closer<ContextRenameSheetWidget>();
    auto sheet = ContextRenameSheet::make(target->name,
        { .save = ContextRenameSheet::renaming(sources_.actions, *target),
            .dismiss = dismiss,
            .executor = MainExecutor::get(),
            .language = sources_.language });
    auto* widget = new ContextRenameSheetWidget(std::move(sheet), &window_); // owned by the window until closed
    *shown = widget;
    QObject::connect(widget, &QDialog::finished, widget, [this, widget] {
        if (renameSheet_ != widget)
            return; // replaced by a newer target
        renameSheet_ = nullptr;
        requests_.renaming->target.set(std::nullopt);
    });
    renameSheet_ = widget;
    present(*widget);
}

void ContextEditSheets::addingChanged()
{
    const bool adding = requests_.content && requests_.content->isAddingContext();
    if (!adding) {
        if (QPointer<NewContextSheetWidget> shown = std::exchange(newContextSheet_, nullptr))
            shown->close();
        newContext_.reset();
        return;
    }
    if (newContextSheet_)
        return;
    auto [dismiss, shown] = closer<NewContextSheetWidget>();
    // Once made, the new context is seen on today's timeline.
    auto onSaved = [content = std::weak_ptr(requests_.content)] {
        if (const auto view = content.lock())
            view->newContextSaved();
    };
    newContext_ = std::make_unique<StoreNewContextSheet>(
        sources_.catalog(), sources_.services, std::move(onSaved), dismiss, sources_.language);
    auto* widget = new NewContextSheetWidget(newContext_->sheet(), &window_); // owned by the window until closed
    *shown = widget;
    QObject::connect(widget, &QDialog::finished, widget, [this, widget] {
        if (newContextSheet_ != widget)
            return;
        newContextSheet_ = nullptr;
        requests_.content->setAddingContext(false);
    });
    newContextSheet_ = widget;
    present(*widget);
}

void ContextEditSheets::mergeRequestChanged()
{
    const auto& sheet = requests_.merging ? requests_.merging->sheet.get() : std::nullopt;
    // The sheet on screen follows its request's stage; a new opening starts a fresh one.
    if (mergeSheet_ && sheet && sheet->id == shownMergeID_) {
        mergeSheet_->followRequest();
        return;
    }
    if (QPointer<ContextMergeSheetWidget> shown = std::exchange(mergeSheet_, nullptr))
        shown->close();
    if (!sheet)
        return;
    auto* widget = new ContextMergeSheetWidget(requests_.merging,
        { sources_.services, sources_.candidates(), sources_.catalog(), sources_.calendar(), sources_.language() },
        &window_); // owned by the window until closed
    QObject::connect(widget, &QDialog::finished, widget, [this, widget] {
        if (mergeSheet_ != widget)
            return;
        mergeSheet_ = nullptr;
        requests_.merging->sheet.set(std::nullopt);
    });
    mergeSheet_ = widget;
    shownMergeID_ = sheet->id;
    present(*widget);
}

void ContextEditSheets::splitRequestChanged()
{
    const auto& sheet = requests_.splitting ? requests_.splitting->sheet.get() : std::nullopt;
    if (splitSheet_ && sheet && sheet->id == shownSplitID_)
        return;
    if (QPointer<ContextSplitSheetWidget> shown = std::exchange(splitSheet_, nullptr))
        shown->close();
    if (!sheet)
        return;
    const AppCalendar calendar = sources_.calendar();
    const Date now = sources_.services.now();
    const Date day = requests_.content ? requests_.content->selectedDate() : calendar.startOfDay(now);
    auto model = ContextSplitSheet::make(*sheet,
        { .split = ContextSplitSheet::splitting(requests_.splitting, sources_.actions, *sheet, { day, calendar, now }),
            .cancel = [request = std::weak_ptr(requests_.splitting)] {
                if (const auto splitting = request.lock())
                    splitting->sheet.set(std::nullopt);
            },
            .executor = MainExecutor::get(),
            .language = sources_.language() });
    auto* widget = new ContextSplitSheetWidget(std::move(model), calendar, now, &window_); // owned by the window until closed
    QObject::connect(widget, &QDialog::finished, widget, [this, widget] {
        if (splitSheet_ != widget)
            return;
        splitSheet_ = nullptr;
        requests_.splitting->sheet.set(std::nullopt);
    });
    splitSheet_ = widget;
    shownSplitID_ = sheet->id;
    present(*widget);
}

void ContextEditSheets::newProjectRequestChanged()
{
    const auto& target = requests_.newProject ? requests_.newProject->target.get() : std::nullopt;
    // Every target gets a fresh sheet.
    if (QPointer<ProjectSheetWidget> shown = std::exchange(projectSheet_, nullptr))
        shown->close();
    if (!target)
        return;
    auto [dismiss, shown] = closer<ProjectSheetWidget>();
    const auto catalog = sources_.catalog();
    // The save may end after the sheet is gone: the context still moves into the new project.
    auto onSaved = [actions = sources_.actions, contextID = target->contextID](std::int64_t projectID) {
        actions.start(actions.setContextProject(contextID, projectID));
    };
    auto sheet = ProjectSheet::make(std::nullopt, catalog->nextColor(),
        { .save = ProjectSheet::saving(catalog, std::nullopt),
            .onSaved = std::move(onSaved),
            .dismiss = dismiss,
            .executor = MainExecutor::get(),
            .language = sources_.language });
    auto* widget = new ProjectSheetWidget(std::move(sheet), &window_); // owned by the window until closed
    *shown = widget;
    QObject::connect(widget, &QDialog::finished, widget, [this, widget] {
        if (projectSheet_ != widget)
            return; // replaced by a newer target
        projectSheet_ = nullptr;
        requests_.newProject->target.set(std::nullopt);
    });
    projectSheet_ = widget;
    present(*widget);
}

} // namespace quorvel

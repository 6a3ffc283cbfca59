#include "Quorvel/Views/ContextEditSheets.hpp"

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Views/ContextRenameSheetWidget.hpp"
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
    sheet.setWindowModality(Qt::WindowModal);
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
    renameRequestChanged();
    addingChanged();
}

ContextEditSheets::~ContextEditSheets()
{
    requests_.renaming->target.onChange().remove(renameListener_);
    if (requests_.content)
        requests_.content->listeners().remove(contentListener_);
    delete renameSheet_;
    delete newContextSheet_;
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
            .language = sources_.language() });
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
        if (const auto view = content.lock()) {
            view->showNow();
            view->setSection(MainSection::timeline);
        }
    };
    newContext_ = std::make_unique<StoreNewContextSheet>(
        sources_.catalog(), sources_.services, std::move(onSaved), dismiss, sources_.language());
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

} // namespace quorvel

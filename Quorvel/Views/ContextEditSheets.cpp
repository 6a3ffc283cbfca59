#include "Quorvel/Views/ContextEditSheets.hpp"

#include "Foundation/MainExecutor.hpp"
#include "Quorvel/Views/ContextRenameSheetWidget.hpp"

namespace quorvel {

ContextEditSheets::ContextEditSheets(QWidget& window, Requests requests, MainContextEditActions actions,
    std::function<AppLanguage::Resolved()> language)
    : window_(window)
    , requests_(std::move(requests))
    , actions_(std::move(actions))
    , language_(std::move(language))
{
    renameListener_ = requests_.renaming->target.onChange().add([this] { renameRequestChanged(); });
    renameRequestChanged();
}

ContextEditSheets::~ContextEditSheets()
{
    requests_.renaming->target.onChange().remove(renameListener_);
    delete renameSheet_;
}

void ContextEditSheets::renameRequestChanged()
{
    const auto& target = requests_.renaming->target.get();
    // The sheet on screen goes either way: a new target starts a fresh one.
    if (QPointer<ContextRenameSheetWidget> shown = std::exchange(renameSheet_, nullptr))
        shown->close();
    if (!target)
        return;
    auto dismiss = std::make_shared<QPointer<ContextRenameSheetWidget>>();
    auto sheet = ContextRenameSheet::make(target->name,
        { .save = ContextRenameSheet::renaming(actions_, *target),
            .dismiss =
                [dismiss] {
                    if (*dismiss)
                        (*dismiss)->close();
                },
            .executor = MainExecutor::get(),
            .language = language_() });
    auto* widget = new ContextRenameSheetWidget(std::move(sheet), &window_); // owned by the window until closed
    *dismiss = widget;
    widget->setAttribute(Qt::WA_DeleteOnClose);
    widget->setWindowModality(Qt::WindowModal);
    QObject::connect(widget, &QDialog::finished, widget, [this, widget] {
        if (renameSheet_ != widget)
            return; // replaced by a newer target
        renameSheet_ = nullptr;
        requests_.renaming->target.set(std::nullopt);
    });
    renameSheet_ = widget;
    widget->open();
}

} // namespace quorvel

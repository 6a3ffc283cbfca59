#include "Quorvel/ContextEditing/ContextMergeSheetWidget.hpp"

#include <QEvent>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

ContextMergeSheetWidget::ContextMergeSheetWidget(
    std::shared_ptr<ContextMergeRequest> request, Environment environment, QWidget* parent)
    : DialogSheetWidget(DialogSheet(localizedString("contextMergeTitle", environment.language), std::nullopt,
                            DialogSheet::Width::form, {}),
          std::make_unique<QWidget>(), parent)
    , request_(std::move(request))
    , environment_(std::move(environment))
{
    auto* stack = new QVBoxLayout(content()); // owned by the content
    stack->setContentsMargins(0, 0, 0, 0);
    content()->installEventFilter(this);
    followRequest();
}

ContextMergeSheetWidget::~ContextMergeSheetWidget()
{
    if (confirmModel_)
        confirmModel_->onChange().remove(stageListener_);
}

void ContextMergeSheetWidget::followRequest()
{
    const auto& sheet = request_->sheet.get();
    if (!sheet)
        return; // the window closes this dialog
    if (sheet->targetID) {
        if (confirmModel_ && confirmModel_->targetID() == *sheet->targetID)
            return;
        pickerModel_.reset();
        confirmModel_ = MergeConfirmView::make(sheet->sourceID, *sheet->targetID,
            { environment_.services, environment_.catalog, request_, environment_.calendar, environment_.language });
        stageListener_ = confirmModel_->onChange().add([this] { setSheet(confirmModel_->dialog()); });
        auto* stage = new MergeConfirmWidget(confirmModel_, content()); // owned by the content
        confirmation_ = stage;
        show(stage);
        setSheet(confirmModel_->dialog());
        return;
    }
    if (pickerModel_)
        return;
    pickerModel_ = MergePickerView::make(sheet->sourceID,
        { environment_.services, environment_.candidates, environment_.catalog, request_, environment_.calendar,
            environment_.language });
    auto* stage = new MergePickerWidget(pickerModel_, content()); // owned by the content
    picker_ = stage;
    show(stage);
    setSheet(pickerModel_->dialog());
}

void ContextMergeSheetWidget::show(QWidget* stage)
{
    auto* stack = content()->layout();
    while (auto* item = stack->takeAt(0)) {
        if (auto* shown = item->widget()) {
            shown->hide();
            shown->deleteLater(); // its key handler may be what chose the target
        }
        delete item;
    }
    stack->addWidget(stage);
    stage->show();
    stage->setFocus();
}

bool ContextMergeSheetWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content() && event->type() == QEvent::LayoutRequest)
        relayout();
    return DialogSheetWidget::eventFilter(watched, event);
}

} // namespace quorvel

#pragma once

#include <memory>

#include <QPointer>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Quorvel/ContextEditing/ContextMergeRequest.hpp"
#include "Quorvel/ContextEditing/MergeCandidates.hpp"
#include "Quorvel/ContextEditing/MergeConfirmWidget.hpp"
#include "Quorvel/ContextEditing/MergePickerWidget.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

namespace quorvel {

// The merge sheet of a window's merge request: the picker while its sheet has no target, the
// confirmation once it has one. Choosing a target keeps the dialog on screen and swaps its
// content and buttons; each stage starts fresh.
class ContextMergeSheetWidget : public DialogSheetWidget {
public:
    struct Environment {
        ContextEditServices services; // the store, the main executor and the clock
        std::shared_ptr<MergeCandidates> candidates;
        std::shared_ptr<ProjectCatalog> catalog;
        AppCalendar calendar;
        AppLanguage::Resolved language = AppLanguage::Resolved::english;
    };

    // The request must hold a sheet; the owner calls followRequest() when it changed.
    ContextMergeSheetWidget(std::shared_ptr<ContextMergeRequest> request, Environment environment, QWidget* parent = nullptr);
    ~ContextMergeSheetWidget() override;

    // The stage on screen; the other is none.
    MergePickerWidget* picker() const { return picker_; }
    MergeConfirmWidget* confirmation() const { return confirmation_; }

    // Shows the stage of the request's sheet: the confirmation once it has a target.
    void followRequest();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(QWidget* stage);

    std::shared_ptr<ContextMergeRequest> request_;
    Environment environment_;
    QPointer<MergePickerWidget> picker_;
    QPointer<MergeConfirmWidget> confirmation_;
    std::shared_ptr<MergePickerView> pickerModel_;
    std::shared_ptr<MergeConfirmView> confirmModel_;
    ChangeCallbacks::Id stageListener_ = 0;
};

} // namespace quorvel

#pragma once

#include <memory>

#include <QWidget>

#include "Quorvel/ContextEditing/MergeConfirmView.hpp"

class QLabel;
class QVBoxLayout;

namespace quorvel {

// The content of the merge sheet's confirmation: the source's card, the band saying where it
// goes, the target's card, on one rounded box, and the error line under it while there is one.
class MergeConfirmWidget : public QWidget {
public:
    explicit MergeConfirmWidget(std::shared_ptr<MergeConfirmView> confirm, QWidget* parent = nullptr);
    ~MergeConfirmWidget() override;

    MergeConfirmView& model() const { return *confirm_; }
    QWidget& box() const { return *box_; }
    QLabel& errorLine() const { return *error_; }

private:
    void refresh();

    std::shared_ptr<MergeConfirmView> confirm_;
    QWidget* box_;
    QLabel* error_;
    MergeConfirmView::Card shownSource_;
    MergeConfirmView::Card shownTarget_;
    ChangeCallbacks::Id listener_ = 0;
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QWidget>

#include "Quorvel/ContextEditing/MergePickerView.hpp"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace quorvel {

class SplitList;

// The content of the merge sheet's picker: the search field, which takes Down, Up and Return
// for the list, and the list of rows (44 high, the highlighted one tinted and kept in view) or
// "contextMergeNoMatch". Names are plain text.
class MergePickerWidget : public QWidget {
public:
    explicit MergePickerWidget(std::shared_ptr<MergePickerView> picker, QWidget* parent = nullptr);
    ~MergePickerWidget() override;

    MergePickerView& model() const { return *picker_; }
    QLineEdit& searchField() const { return *search_; }
    SplitList& list() const { return *list_; }
    QLabel& noMatch() const { return *noMatch_; }
    QWidget& noMatchBox() const { return *noMatchBox_; }
    // The row widgets in order.
    const std::vector<QWidget*>& rows() const { return rows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Row;

    void refresh();
    void rebuildRows();

    std::shared_ptr<MergePickerView> picker_;
    QLineEdit* search_;
    SplitList* list_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    QWidget* noMatchBox_;
    QLabel* noMatch_;
    std::vector<QWidget*> rows_;
    std::vector<std::int64_t> shownIDs_;
    std::vector<MergePickerView::Row> shownRows_;
    ChangeCallbacks::Id listener_ = 0;
};

} // namespace quorvel

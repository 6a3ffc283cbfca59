#pragma once

#include <memory>

#include "Quorvel/ContextEditing/ContextRenameSheet.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QLabel;
class QLineEdit;

namespace quorvel {

// Draws a ContextRenameSheet: the name field, focused when shown, and the error line under it
// (plain text in the red ink) while there is one; the buttons follow the model.
class ContextRenameSheetWidget : public DialogSheetWidget {
public:
    ContextRenameSheetWidget(std::shared_ptr<ContextRenameSheet> sheet, QWidget* parent = nullptr);
    ~ContextRenameSheetWidget() override;

    ContextRenameSheet& model() { return *sheet_; }
    QLineEdit& nameField() const { return *name_; }
    QLabel& errorLine() const { return *error_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::shared_ptr<ContextRenameSheet> sheet_;
    QLineEdit* name_;
    QLabel* error_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

#pragma once

#include <memory>

#include "SharedUI/ContextEditing/NewContextSheet.hpp"
#include "SharedUI/Contexts/ProductivityPickerWidget.hpp"
#include "SharedUI/Contexts/ProjectMenuButton.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QLabel;
class QLineEdit;
class QMenu;

namespace quorvel {

// Draws a NewContextSheet: the name field (focused when shown) with the error line under it, the
// project menu's button and the productivity picker stretched over its column, both the controls
// the inspector sets a context's project and productivity with; the buttons follow the model.
// Names of projects are plain text.
class NewContextSheetWidget : public DialogSheetWidget {
public:
    explicit NewContextSheetWidget(std::shared_ptr<NewContextSheet> sheet, QWidget* parent = nullptr);
    ~NewContextSheetWidget() override;

    NewContextSheet& model() { return *sheet_; }
    QLineEdit& nameField() const { return *name_; }
    QLabel& errorLine() const { return *error_; }
    ProjectMenuButton& projectButton() const { return *project_; }
    QMenu& projectMenu() const { return *menu_; }
    ProductivityPickerWidget& productivityPicker() const { return *picker_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::shared_ptr<NewContextSheet> sheet_;
    QLineEdit* name_;
    QLabel* error_;
    ProjectMenuButton* project_;
    QMenu* menu_;
    ProductivityPickerWidget* picker_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

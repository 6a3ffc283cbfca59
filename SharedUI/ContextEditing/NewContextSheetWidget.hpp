#pragma once

#include <memory>

#include "SharedUI/ContextEditing/NewContextSheet.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace quorvel {

// Draws a NewContextSheet: the name field (focused when shown) with the error line under it, the
// project menu's button and the productivity segments; the buttons follow the model. Names of
// projects are plain text.
class NewContextSheetWidget : public DialogSheetWidget {
public:
    explicit NewContextSheetWidget(std::shared_ptr<NewContextSheet> sheet, QWidget* parent = nullptr);
    ~NewContextSheetWidget() override;

    NewContextSheet& model() { return *sheet_; }
    QLineEdit& nameField() const { return *name_; }
    QLabel& errorLine() const { return *error_; }
    QPushButton& projectButton() const { return *project_; }
    QMenu& projectMenu() const { return *menu_; }
    // The segment of a productivity.
    QPushButton& segment(ContextProductivity productivity) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::shared_ptr<NewContextSheet> sheet_;
    QLineEdit* name_;
    QLabel* error_;
    QPushButton* project_;
    QMenu* menu_;
    QButtonGroup* segments_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

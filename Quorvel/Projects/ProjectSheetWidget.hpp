#pragma once

#include <memory>

#include "Quorvel/Projects/ProjectSheet.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quorvel {

class ProjectIconCircleWidget;
class ProjectStylePickerWidget;

// Draws a ProjectSheet: the icon circle beside the name field (focused when shown), the error
// line and the about field under it, then the style picker, a divider and the productive
// checkbox, all lined up with the name field. Names and about texts are plain text.
class ProjectSheetWidget : public DialogSheetWidget {
public:
    explicit ProjectSheetWidget(std::shared_ptr<ProjectSheet> sheet, QWidget* parent = nullptr);
    ~ProjectSheetWidget() override;

    ProjectSheet& model() { return *sheet_; }
    QLineEdit& nameField() const { return *name_; }
    QLabel& errorLine() const { return *error_; }
    QPlainTextEdit& aboutField() const { return *about_; }
    QCheckBox& productiveBox() const { return *productive_; }
    ProjectIconCircleWidget& circle() const { return *circle_; }
    ProjectStylePickerWidget& picker() const { return *picker_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::shared_ptr<ProjectSheet> sheet_;
    ProjectIconCircleWidget* circle_;
    QLineEdit* name_;
    QLabel* error_;
    QPlainTextEdit* about_;
    ProjectStylePickerWidget* picker_;
    QCheckBox* productive_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel

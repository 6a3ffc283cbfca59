#pragma once

#include <memory>
#include <vector>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace quorvel {

class RuleEditorModel;
class RuleFormSection;
class RuleModelButtonWidget;
class RulePromptSectionWidget;
class RuleTriggerEditorWidget;
class RuleWarningLabel;

// Draws the rule editor: the back button over a grouped form of seven sections (name and on/off,
// warnings, triggers, hold and rest, model and effort, prompt, delete or reset), and the
// window-modal delete and reset alerts while the model asks for them. Every control writes
// through the model; a change of the model updates the controls in place, so typing in the name,
// a filter or the prompt keeps its caret. A change of the app language draws the form anew. It
// keeps the model while it draws it.
class RuleEditorWidget : public QWidget {
public:
    explicit RuleEditorWidget(std::shared_ptr<RuleEditorModel> model, QWidget* parent = nullptr);
    ~RuleEditorWidget() override;

    RuleEditorModel& model() const { return *model_; }
    QToolButton& backButton() const { return *back_; }
    QLineEdit* nameField() const { return nameField_; } // custom rules only
    QCheckBox& onSwitch() const { return *onSwitch_; }
    const std::vector<RuleWarningLabel*>& warnings() const { return warnings_; }
    const std::vector<RuleTriggerEditorWidget*>& triggers() const { return triggers_; }
    RuleModelButtonWidget& modelButton() const { return *modelButton_; }
    RulePromptSectionWidget& promptSection() const { return *prompt_; }
    QPushButton& actionButton() const { return *action_; } // delete or reset
    QMessageBox* alert() const { return alert_; }

private:
    QWidget* buildForm();
    // The form in the app language in place of the one shown.
    void rebuildForm();
    void refresh();
    void refreshWarnings();
    void refreshTriggers();
    void followAlerts();

    std::shared_ptr<RuleEditorModel> model_;
    std::size_t subscription_ = 0;
    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QToolButton* back_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QCheckBox* onSwitch_ = nullptr;
    RuleFormSection* warningSection_ = nullptr;
    std::vector<RuleWarningLabel*> warnings_;
    RuleFormSection* triggerSection_ = nullptr;
    std::vector<RuleTriggerEditorWidget*> triggers_;
    QComboBox* hold_ = nullptr;
    QComboBox* rest_ = nullptr;
    RuleModelButtonWidget* modelButton_ = nullptr;
    RulePromptSectionWidget* prompt_ = nullptr;
    QPushButton* action_ = nullptr;
    QMessageBox* alert_ = nullptr;
};

} // namespace quorvel

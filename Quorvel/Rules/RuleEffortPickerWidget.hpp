#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace quorvel {

class RuleEffortPicker;

// Draws the rule's effort menu as a form row: its title, then a pop-up menu of the offered
// efforts showing the assignment's, disabled as the model says. Follows the model.
class RuleEffortPickerWidget : public QWidget {
public:
    explicit RuleEffortPickerWidget(RuleEffortPicker& model, QWidget* parent = nullptr);
    ~RuleEffortPickerWidget() override;

    QComboBox& menu() const { return *menu_; }

private:
    void refresh();

    RuleEffortPicker& model_;
    std::size_t subscription_ = 0;
    QLabel* title_;
    QComboBox* menu_;
};

} // namespace quorvel

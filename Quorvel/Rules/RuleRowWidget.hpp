#pragma once

#include <functional>

#include <QWidget>

#include "Quorvel/Rules/RuleListModel.hpp"

class QCheckBox;
class QLabel;

namespace quorvel {

class RuleWarningLabel;

// One rule of the rule list: the name, the summary and the first warning on the leading side,
// the model (elided in the middle within 160 points) and effort in the secondary colour, the
// on/off switch and a chevron. A click anywhere but on the switch opens the rule.
class RuleRowWidget : public QWidget {
public:
    struct Actions {
        std::function<void(bool isOn)> setOn;
        std::function<void()> open;
    };

    RuleRowWidget(const RuleListModel::Row& row, const std::string& noModelText, Actions actions, QWidget* parent = nullptr);

    QLabel& modelLabel() const { return *model_; }
    QCheckBox& onSwitch() const { return *switch_; }
    RuleWarningLabel* warning() const { return warning_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Actions actions_;
    QLabel* model_;
    QCheckBox* switch_;
    RuleWarningLabel* warning_ = nullptr;
};

} // namespace quorvel

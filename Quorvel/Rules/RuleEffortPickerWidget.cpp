#include "Quorvel/Rules/RuleEffortPickerWidget.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "Quorvel/Rules/RuleControls.hpp"
#include "Quorvel/Rules/RuleEffortPicker.hpp"

namespace quorvel {

RuleEffortPickerWidget::RuleEffortPickerWidget(RuleEffortPicker& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , title_(RuleControls::label(model.title(), TextStyle::body))
    , menu_(new QComboBox(this))
{
    auto* line = new QHBoxLayout(this); // owned by this widget
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(title_, 1);
    menu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    menu_->setFocusPolicy(Qt::TabFocus);
    line->addWidget(menu_);
    connect(menu_, &QComboBox::activated, this, [this](int index) {
        const auto options = model_.options();
        if (index >= 0 && static_cast<std::size_t>(index) < options.size())
            model_.choose(options[static_cast<std::size_t>(index)].value);
    });
    subscription_ = model_.onChange().add([this] { refresh(); });
    refresh();
}

RuleEffortPickerWidget::~RuleEffortPickerWidget()
{
    model_.onChange().remove(subscription_);
}

void RuleEffortPickerWidget::refresh()
{
    const QSignalBlocker blocker(menu_);
    title_->setText(QString::fromStdString(model_.title()));
    menu_->setAccessibleName(title_->text());
    menu_->clear();
    const auto selected = model_.selected();
    for (const auto& option : model_.options()) {
        menu_->addItem(QString::fromStdString(option.title));
        if (option.value == selected)
            menu_->setCurrentIndex(menu_->count() - 1);
    }
    menu_->setEnabled(model_.isEnabled());
}

} // namespace quorvel

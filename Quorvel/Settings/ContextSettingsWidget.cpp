#include "Quorvel/Settings/ContextSettingsWidget.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

#include "Quorvel/Settings/ContextSettingsPage.hpp"
#include "Quorvel/Settings/SettingsForm.hpp"

namespace quorvel {

ContextSettingsWidget::ContextSettingsWidget(
    std::unique_ptr<ContextSettingsPage> model, const std::shared_ptr<NotificationCenter>& center, QWidget* parent)
    : RedrawnSettingsPage(center, parent)
    , model_(std::move(model))
{
    redraw();
}

ContextSettingsWidget::~ContextSettingsWidget() = default;

void ContextSettingsWidget::draw(QVBoxLayout* page)
{
    auto* pickers = SettingsForm::addSection(page);
    for (const auto& row : model_->pickers()) {
        auto* box = new QComboBox;
        box->setAccessibleName(QString::fromStdString(row.title));
        for (const auto& option : row.options)
            box->addItem(QString::fromStdString(option.title), option.value);
        box->setCurrentIndex(row.selected ? box->findData(*row.selected) : -1);
        connect(box, &QComboBox::activated, this,
            [this, box, picker = row.picker](int index) { model_->choose(picker, box->itemData(index).toInt()); });
        SettingsForm::addRow(pickers, SettingsForm::titleBlock(row.title, row.detail), box);
    }

    auto* switches = SettingsForm::addSection(page, model_->text("contextSettingsMonitorSection"));
    for (const auto& row : model_->switches()) {
        auto* box = SettingsForm::toggle(row.title, row.isOn);
        connect(box, &QCheckBox::toggled, this, [this, which = row.which](bool on) { model_->set(which, on); });
        SettingsForm::addRow(switches, SettingsForm::titleBlock(row.title), box);
    }
}

} // namespace quorvel

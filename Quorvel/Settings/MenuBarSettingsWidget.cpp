#include "Quorvel/Settings/MenuBarSettingsWidget.hpp"

#include <QCheckBox>
#include <QVBoxLayout>

#include "Quorvel/Settings/MenuBarSettingsPage.hpp"
#include "Quorvel/Settings/SettingsForm.hpp"

namespace quorvel {

MenuBarSettingsWidget::MenuBarSettingsWidget(
    std::unique_ptr<MenuBarSettingsPage> model, const std::shared_ptr<NotificationCenter>& center, QWidget* parent)
    : RedrawnSettingsPage(center, parent)
    , model_(std::move(model))
{
    redraw();
}

MenuBarSettingsWidget::~MenuBarSettingsWidget() = default;

void MenuBarSettingsWidget::draw(QVBoxLayout* page)
{
    for (const auto& section : model_->sections()) {
        auto* rows = SettingsForm::addSection(page, std::nullopt, section.footer);
        for (const auto& toggle : section.toggles) {
            auto* box = SettingsForm::toggle(toggle.title, toggle.isOn, toggle.isEnabled);
            connect(box, &QCheckBox::toggled, this, [this, flag = toggle.flag](bool on) { model_->set(flag, on); });
            // A toggle that refuses changes says so in its title too, not only in its box.
            QWidget* title = SettingsForm::titleBlock(toggle.title, toggle.detail);
            title->setEnabled(toggle.isEnabled);
            SettingsForm::addRow(rows, title, box);
        }
    }
}

} // namespace quorvel

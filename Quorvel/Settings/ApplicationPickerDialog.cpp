#include "Quorvel/Settings/ApplicationPickerDialog.hpp"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Icons/IconImages.hpp"

namespace quorvel {

ApplicationPickerDialog::ApplicationPickerDialog(
    std::vector<ApplicationChoice> choices, AppLanguage::Resolved language, QWidget* parent)
    : QDialog(parent)
    , choices_(std::move(choices))
    , list_(new QListWidget(this))
{
    setWindowModality(Qt::WindowModal);
    resize(420, 480);
    auto* column = new QVBoxLayout(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setIconSize(QSize(24, 24));
    list_->setUniformItemSizes(true);
    for (const auto& choice : choices_) {
        auto* item = new QListWidgetItem(QString::fromStdString(choice.name), list_); // owned by the list
        item->setIcon(QIcon(QPixmap::fromImage(IconImages::appIcon(choice.appID))));
        item->setToolTip(QString::fromStdString(choice.appID));
    }
    column->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QString::fromStdString(localizedString("commonCancel", language)), QDialogButtonBox::RejectRole);
    add_ = buttons->addButton(
        QString::fromStdString(localizedString("privacySettingsAddApps", language)), QDialogButtonBox::AcceptRole);
    add_->setDefault(true);
    add_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemSelectionChanged, this,
        [this] { add_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    column->addWidget(buttons);
}

std::vector<std::string> ApplicationPickerDialog::chosenAppIDs() const
{
    std::vector<std::string> chosen;
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->isSelected())
            chosen.push_back(choices_.at(static_cast<std::size_t>(row)).appID);
    }
    return chosen;
}

} // namespace quorvel

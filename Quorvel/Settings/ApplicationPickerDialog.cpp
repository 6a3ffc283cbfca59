#include "Quorvel/Settings/ApplicationPickerDialog.hpp"

#include <QListWidget>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Icons/IconImages.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"

namespace quorvel {

namespace {

constexpr int listHeight = 320;

// The sheet's content: the list, at its fixed height.
std::unique_ptr<QWidget> listHolder()
{
    auto holder = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(holder.get()); // owned by the holder, as the list
    column->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(holder.get());
    list->setFixedHeight(listHeight);
    column->addWidget(list);
    return holder;
}

} // namespace

ApplicationPickerDialog::ApplicationPickerDialog(
    std::vector<ApplicationChoice> choices, AppLanguage::Resolved language, QWidget* parent)
    : DialogSheetWidget(DialogSheet({}, std::nullopt, DialogSheet::Width::wide, {}), listHolder(), parent)
    , choices_(std::move(choices))
    , language_(language)
    , list_(content()->findChild<QListWidget*>())
{
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setIconSize(QSize(24, 24));
    list_->setUniformItemSizes(true);
    for (const auto& choice : choices_) {
        auto* item = new QListWidgetItem(QString::fromStdString(choice.name), list_); // owned by the list
        item->setIcon(QIcon(QPixmap::fromImage(IconImages::appIcon(choice.appID))));
        item->setToolTip(QString::fromStdString(choice.appID));
    }
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { setSheet(sheet(!list_->selectedItems().isEmpty())); });
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    setSheet(sheet(false));
}

DialogSheet ApplicationPickerDialog::sheet(bool canAdd)
{
    return DialogSheet(localizedString("privacySettingsBlockedApps", language_), std::nullopt, DialogSheet::Width::wide,
        { DialogButton { localizedString("commonCancel", language_), DialogButton::Role::cancel, false, false,
              [this] { reject(); } },
            DialogButton { localizedString("privacySettingsAddApps", language_), DialogButton::Role::primary, !canAdd,
                false, [this] { accept(); } } });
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

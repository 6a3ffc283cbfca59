#include "Quorvel/ContextEditing/ContextRenameSheetWidget.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"

namespace quorvel {

ContextRenameSheetWidget::ContextRenameSheetWidget(std::shared_ptr<ContextRenameSheet> sheet, QWidget* parent)
    : DialogSheetWidget(sheet->dialog(), std::make_unique<QWidget>(), parent)
    , sheet_(std::move(sheet))
    , name_(SheetFields::nameField({}, content()))
    , error_(SheetFields::errorLine(content()))
{
    auto* column = new QVBoxLayout(content()); // owned by the content widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(name_);
    column->addWidget(error_);
    name_->setText(QString::fromStdString(sheet_->name()));
    QObject::connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { sheet_->setName(text.toStdString()); });
    listener_ = sheet_->onChange().add([this] { refresh(); });
    QtLanguage::follow(*this, [this] {
        SheetFields::setTitle(*name_, localizedString("contextNamePlaceholder", sheet_->language()));
        refresh();
    });
}

ContextRenameSheetWidget::~ContextRenameSheetWidget()
{
    sheet_->onChange().remove(listener_);
}

void ContextRenameSheetWidget::showEvent(QShowEvent* event)
{
    DialogSheetWidget::showEvent(event);
    name_->setFocus();
}

void ContextRenameSheetWidget::refresh()
{
    SheetFields::showError(*error_, sheet_->error());
    setSheet(sheet_->dialog());
}

} // namespace quorvel

#include "Quorvel/Settings/ConnectionSheetWidget.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Quorvel/Settings/CodexProblemWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Widgets/ActivityIndicatorWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"

namespace quorvel {

namespace {

QFormLayout* form(QWidget* page)
{
    auto* layout = new QFormLayout(page); // owned by the page
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return layout;
}

QLineEdit* secureField(const std::string& placeholder, QWidget* parent)
{
    auto* field = SheetFields::nameField(placeholder, parent);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QLabel* secondaryText(const std::string& text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromStdString(text), parent); // owned by the parent
    label->setTextFormat(Qt::PlainText);
    QtTheme::setColor(*label, QPalette::WindowText, ColorToken::secondaryLabel);
    return label;
}

} // namespace

ConnectionSheetWidget::ConnectionSheetWidget(std::shared_ptr<ConnectionSheet> sheet, QWidget* parent)
    : DialogSheetWidget(sheet->dialog(), std::make_unique<QWidget>(), parent)
    , sheet_(std::move(sheet))
{
    auto* column = new QVBoxLayout(content()); // owned by the content widget
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* kindRow = new QWidget(content());
    kind_ = new QComboBox(kindRow);
    for (const ModelKind kind : sheet_->kindChoices())
        kind_->addItem(QString::fromStdString(sheet_->kindTitle(kind)), static_cast<int>(kind));
    kind_->setCurrentIndex(kind_->findData(static_cast<int>(sheet_->kind())));
    kind_->setEnabled(!sheet_->isEditing());
    form(kindRow)->addRow(QString::fromStdString(sheet_->text("connectionKindLabel")), kind_);
    column->addWidget(kindRow);

    keyPage_ = new QWidget(content());
    auto* keyForm = form(keyPage_);
    key_ = secureField(sheet_->isEditing() ? sheet_->text("connectionUseSavedKey") : "", keyPage_);
    keyForm->addRow(QString::fromStdString(sheet_->text("connectionAPIKey")), key_);
    keyError_ = SheetFields::errorLine(keyPage_);
    keyForm->addRow(QString(), keyError_);
    column->addWidget(keyPage_);

    serverPage_ = new QWidget(content());
    auto* serverForm = form(serverPage_);
    name_ = SheetFields::nameField(ConnectionSheet::namePlaceholder, serverPage_);
    name_->setText(QString::fromStdString(sheet_->name()));
    serverForm->addRow(QString::fromStdString(sheet_->text("connectionName")), name_);
    address_ = SheetFields::nameField(ConnectionSheet::addressPlaceholder, serverPage_);
    address_->setText(QString::fromStdString(sheet_->address()));
    serverForm->addRow(QString::fromStdString(sheet_->text("connectionServerAddress")), address_);
    addressError_ = SheetFields::errorLine(serverPage_);
    serverForm->addRow(QString(), addressError_);
    serverKey_ = secureField(sheet_->text("connectionOptional"), serverPage_);
    serverForm->addRow(QString::fromStdString(sheet_->text("connectionAPIKey")), serverKey_);
    serverKeyError_ = SheetFields::errorLine(serverPage_);
    serverForm->addRow(QString(), serverKeyError_);
    column->addWidget(serverPage_);

    codexPage_ = new QWidget(content());
    codexRow_ = new QWidget(codexPage_);
    new QVBoxLayout(codexRow_); // owned by the row
    codexRow_->layout()->setContentsMargins(0, 0, 0, 0);
    form(codexPage_)->addRow(QString::fromUtf8(ConnectionSheet::codexLabel), codexRow_);
    column->addWidget(codexPage_);

    QObject::connect(kind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        sheet_->setKind(static_cast<ModelKind>(kind_->itemData(index).toInt()));
    });
    for (QLineEdit* field : { key_, serverKey_ }) {
        QObject::connect(field, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            (field == key_ ? serverKey_ : key_)->setText(text); // one key, whichever field shows it
            sheet_->setKey(text.toStdString());
        });
    }
    QObject::connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { sheet_->setName(text.toStdString()); });
    QObject::connect(address_, &QLineEdit::textEdited, this, [this](const QString& text) {
        sheet_->setAddress(text.toStdString());
    });
    listener_ = sheet_->onChange().add([this] { refresh(); });
    refresh();
}

ConnectionSheetWidget::~ConnectionSheetWidget()
{
    sheet_->onChange().remove(listener_);
}

void ConnectionSheetWidget::showCodex()
{
    const auto& state = sheet_->codex().state();
    if (shownCodex_ == state)
        return;
    shownCodex_ = state;
    auto* layout = codexRow_->layout();
    while (auto* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    switch (state.phase) {
    case CodexCheck::Phase::checking: {
        auto* row = new QWidget(codexRow_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new ActivityIndicatorWidget(ActivityIndicatorWidget::Size::small, row));
        line->addWidget(secondaryText(sheet_->text("connectionChecking"), row), 1);
        layout->addWidget(row);
        break;
    }
    case CodexCheck::Phase::ready:
        layout->addWidget(secondaryText(sheet_->text("connectionLoggedIn"), codexRow_));
        break;
    case CodexCheck::Phase::problem: {
        auto* problem = new CodexProblemWidget(*state.problem, state.toolSaid, Qt::AlignLeft, sheet_->language(),
            [this] { sheet_->copyFixCommand(); }, codexRow_);
        layout->addWidget(problem);
        auto* again = new DialogButtonWidget(
            { sheet_->text("connectionCheckAgain"), DialogButton::Role::cancel, false, false, {} }, codexRow_);
        QObject::connect(again, &QAbstractButton::clicked, this, [this] { sheet_->checkAgain(); });
        layout->addWidget(again);
        layout->setAlignment(again, Qt::AlignLeft);
        break;
    }
    }
}

void ConnectionSheetWidget::refresh()
{
    const auto fields = sheet_->fields();
    keyPage_->setVisible(fields == ConnectionSheet::Fields::apiKey);
    serverPage_->setVisible(fields == ConnectionSheet::Fields::server);
    codexPage_->setVisible(fields == ConnectionSheet::Fields::codex);
    SheetFields::showError(*keyError_, sheet_->keyError());
    SheetFields::showError(*serverKeyError_, sheet_->keyError());
    SheetFields::showError(*addressError_, sheet_->addressError());
    if (fields == ConnectionSheet::Fields::codex)
        showCodex();
    content()->adjustSize();
    setSheet(sheet_->dialog());
}

} // namespace quorvel

#include "Quorvel/Projects/ProjectSheetWidget.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Projects/ProjectIconCircleWidget.hpp"
#include "Quorvel/Projects/ProjectStylePickerWidget.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"

namespace quorvel {

namespace {

constexpr int aboutLines = 3;

// Lines up a widget with the name field.
QHBoxLayout* indented(QWidget* widget)
{
    auto* row = new QHBoxLayout; // owned by the layout it is added to
    row->setContentsMargins(static_cast<int>(ProjectSheet::leadingIndent), 0, 0, 0);
    row->addWidget(widget);
    return row;
}

} // namespace

ProjectSheetWidget::ProjectSheetWidget(std::shared_ptr<ProjectSheet> sheet, QWidget* parent)
    : DialogSheetWidget(sheet->dialog(), std::make_unique<QWidget>(), parent)
    , sheet_(std::move(sheet))
    , circle_(new ProjectIconCircleWidget(sheet_->circle(), content()))
    , name_(SheetFields::nameField({}, content()))
    , error_(SheetFields::errorLine(content()))
    , about_(new QPlainTextEdit(content()))
    , picker_(new ProjectStylePickerWidget(sheet_->picker(), content()))
    , productive_(new QCheckBox(content()))
{
    auto* column = new QVBoxLayout(content()); // owned by the content widget, as everything below
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(4);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(10);
    nameRow->addWidget(circle_, 0, Qt::AlignVCenter);
    nameRow->addWidget(name_, 1);
    nameBlock->addLayout(nameRow);
    nameBlock->addLayout(indented(error_));
    about_->setFont(QtFonts::font(TextStyle::body));
    about_->setTabChangesFocus(true);
    about_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QFontMetrics metrics(about_->font());
    const QMargins margins = about_->contentsMargins();
    about_->setFixedHeight(aboutLines * metrics.lineSpacing() + static_cast<int>(2 * about_->document()->documentMargin())
        + margins.top() + margins.bottom() + 2 * about_->frameWidth());
    auto* aboutRow = indented(about_);
    aboutRow->setContentsMargins(static_cast<int>(ProjectSheet::leadingIndent), 4, 0, 0);
    nameBlock->addLayout(aboutRow);
    column->addLayout(nameBlock);

    auto* styleBlock = new QVBoxLayout;
    styleBlock->setContentsMargins(static_cast<int>(ProjectSheet::leadingIndent), 0, 0, 0);
    styleBlock->setSpacing(12);
    styleBlock->addWidget(picker_);
    styleBlock->addWidget(SheetFields::divider(content()));
    productive_->setFont(QtFonts::font(TextStyle::body));
    styleBlock->addWidget(productive_);
    column->addLayout(styleBlock);

    name_->setText(QString::fromStdString(sheet_->name()));
    about_->setPlainText(QString::fromStdString(sheet_->about()));
    productive_->setChecked(sheet_->marksProductive());
    QObject::connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { sheet_->setName(text.toStdString()); });
    QObject::connect(about_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string text = about_->toPlainText().toStdString();
        if (text != sheet_->about())
            sheet_->setAbout(text);
    });
    QObject::connect(productive_, &QCheckBox::toggled, this, [this](bool on) {
        if (on != sheet_->marksProductive())
            sheet_->setMarksProductive(on);
    });
    listener_ = sheet_->onChange().add([this] { refresh(); });
    QtLanguage::follow(*this, [this] {
        const auto text
            = [this](const char* key) { return QString::fromStdString(localizedString(key, sheet_->language())); };
        name_->setPlaceholderText(text("projectNamePlaceholder"));
        about_->setPlaceholderText(text("projectAboutPlaceholder"));
        // A reader names the fields as they ask, also once they hold text.
        name_->setAccessibleName(name_->placeholderText());
        about_->setAccessibleName(about_->placeholderText());
        productive_->setText(text("projectMarksProductive"));
        refresh();
    });
}

ProjectSheetWidget::~ProjectSheetWidget()
{
    sheet_->onChange().remove(listener_);
}

void ProjectSheetWidget::showEvent(QShowEvent* event)
{
    DialogSheetWidget::showEvent(event);
    name_->setFocus();
}

void ProjectSheetWidget::refresh()
{
    SheetFields::showError(*error_, sheet_->error());
    circle_->setCircle(sheet_->circle());
    picker_->refresh();
    setSheet(sheet_->dialog());
}

} // namespace quorvel

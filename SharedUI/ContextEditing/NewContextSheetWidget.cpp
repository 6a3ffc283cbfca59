#include "SharedUI/ContextEditing/NewContextSheetWidget.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Menus/MenuBuilder.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Sheets/SheetFields.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel {

namespace {

QLabel* secondaryLabel(QWidget* parent)
{
    auto* label = new QLabel(parent); // owned by the parent
    label->setTextFormat(Qt::PlainText);
    label->setFont(QtFonts::font(TextStyle::body));
    QtTheme::setColor(*label, QPalette::WindowText, ColorToken::secondaryLabel);
    return label;
}

} // namespace

NewContextSheetWidget::NewContextSheetWidget(std::shared_ptr<NewContextSheet> sheet, QWidget* parent)
    : DialogSheetWidget(sheet->dialog(), std::make_unique<QWidget>(), parent)
    , sheet_(std::move(sheet))
    , name_(SheetFields::nameField({}, content()))
    , error_(SheetFields::errorLine(content()))
    , project_(new ProjectMenuButton(content()))
    , menu_(new QMenu(project_))
    , picker_(new ProductivityPickerWidget(
          ProductivityPicker::make({ MainExecutor::get(), Runtime::shared().clock(), &ProductivityPickerWidget::titleWidth }),
          content(), ProductivityPickerWidget::Width::stretched, ProductivityPickerWidget::Keyboard::tabAndArrows))
{
    auto* column = new QVBoxLayout(content()); // owned by the content widget, as everything below
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(4);
    nameBlock->addWidget(name_);
    nameBlock->addWidget(error_);
    column->addLayout(nameBlock);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    auto* projectLabel = secondaryLabel(content());
    grid->addWidget(projectLabel, 0, 0);
    project_->setMenu(menu_);
    project_->setFont(QtFonts::font(TextStyle::body));
    grid->addWidget(project_, 0, 1, Qt::AlignLeft);
    auto* productivityLabel = secondaryLabel(content());
    grid->addWidget(productivityLabel, 1, 0);
    grid->addWidget(picker_, 1, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    name_->setText(QString::fromStdString(sheet_->name()));
    QObject::connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { sheet_->setName(text.toStdString()); });
    // Built when it opens, so that no entry goes away while it is being chosen.
    QObject::connect(menu_, &QMenu::aboutToShow, this, [this] {
        menu_->clear();
        MenuBuilder::fill(*menu_, sheet_->projectMenu(), nullptr);
    });
    picker_->picker().setOnSelect([this](ContextProductivity productivity) { sheet_->setProductivity(productivity); });
    listener_ = sheet_->onChange().add([this] { refresh(); });
    QtLanguage::follow(*this, [this, projectLabel, productivityLabel] {
        const auto text
            = [this](const char* key) { return QString::fromStdString(localizedString(key, sheet_->language())); };
        SheetFields::setTitle(*name_, localizedString("contextNamePlaceholder", sheet_->language()));
        projectLabel->setText(text("newContextProjectLabel"));
        productivityLabel->setText(text("newContextProductivityLabel"));
        refresh();
    });
}

NewContextSheetWidget::~NewContextSheetWidget()
{
    sheet_->onChange().remove(listener_);
}

void NewContextSheetWidget::showEvent(QShowEvent* event)
{
    DialogSheetWidget::showEvent(event);
    name_->setFocus();
}

void NewContextSheetWidget::refresh()
{
    SheetFields::showError(*error_, sheet_->error());
    const auto label = sheet_->projectLabel();
    QIcon mark;
    if (label && label->project) {
        const qreal scale = devicePixelRatioF();
        const int side = static_cast<int>(14 * scale);
        QImage image = SymbolIcons::image(label->project->iconSymbol(), side,
            QtTheme::color(SystemColors::projectColor(label->project->projectColor())));
        image.setDevicePixelRatio(scale);
        mark = QIcon(QPixmap::fromImage(image));
    }
    project_->setChoice(label ? label->text : std::string(), mark);
    picker_->picker().update(sheet_->productivity(), sheet_->language());
    setSheet(sheet_->dialog());
}

} // namespace quorvel

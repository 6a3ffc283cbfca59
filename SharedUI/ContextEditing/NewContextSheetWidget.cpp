#include "SharedUI/ContextEditing/NewContextSheetWidget.hpp"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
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
    , project_(new QPushButton(content()))
    , menu_(new QMenu(project_))
    , segments_(new QButtonGroup(content()))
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
    auto* picker = new QHBoxLayout;
    picker->setSpacing(0);
    segments_->setExclusive(true);
    for (const auto& [productivity, title] : sheet_->productivitySegments()) {
        auto* segment = new QPushButton(content());
        segment->setCheckable(true);
        segment->setFont(QtFonts::font(TextStyle::body));
        segments_->addButton(segment, static_cast<int>(productivity));
        picker->addWidget(segment, 1);
    }
    grid->addLayout(picker, 1, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    name_->setText(QString::fromStdString(sheet_->name()));
    QObject::connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { sheet_->setName(text.toStdString()); });
    // Built when it opens, so that no entry goes away while it is being chosen.
    QObject::connect(menu_, &QMenu::aboutToShow, this, [this] {
        menu_->clear();
        MenuBuilder::fill(*menu_, sheet_->projectMenu(), nullptr);
    });
    QObject::connect(segments_, &QButtonGroup::idClicked, this,
        [this](int id) { sheet_->setProductivity(static_cast<ContextProductivity>(id)); });
    listener_ = sheet_->onChange().add([this] { refresh(); });
    QtLanguage::follow(*this, [this, projectLabel, productivityLabel] {
        const auto text
            = [this](const char* key) { return QString::fromStdString(localizedString(key, sheet_->language())); };
        name_->setPlaceholderText(text("contextNamePlaceholder"));
        projectLabel->setText(text("newContextProjectLabel"));
        productivityLabel->setText(text("newContextProductivityLabel"));
        for (const auto& [productivity, title] : sheet_->productivitySegments())
            segment(productivity).setText(QString::fromStdString(title));
        refresh();
    });
}

NewContextSheetWidget::~NewContextSheetWidget()
{
    sheet_->onChange().remove(listener_);
}

QPushButton& NewContextSheetWidget::segment(ContextProductivity productivity) const
{
    return *static_cast<QPushButton*>(segments_->button(static_cast<int>(productivity)));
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
    // A button's "&" would start a mnemonic: the name is shown as it stands.
    project_->setText(label ? QString::fromStdString(label->text).replace('&', "&&") : QString());
    if (label && label->project) {
        const qreal scale = devicePixelRatioF();
        const int side = static_cast<int>(14 * scale);
        QImage image = SymbolIcons::image(label->project->iconSymbol(), side,
            QtTheme::color(SystemColors::projectColor(label->project->projectColor())));
        image.setDevicePixelRatio(scale);
        project_->setIcon(QIcon(QPixmap::fromImage(image)));
    } else {
        project_->setIcon(QIcon());
    }
    segment(sheet_->productivity()).setChecked(true);
    setSheet(sheet_->dialog());
}

} // namespace quorvel

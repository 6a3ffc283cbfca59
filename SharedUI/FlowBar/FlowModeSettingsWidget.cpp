#include "SharedUI/FlowBar/FlowModeSettingsWidget.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "SharedUI/FlowBar/FlowModeSettingsPage.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"

namespace quorvel {

namespace {

QLabel* plainLabel(const std::string& text, TextStyle style, bool secondary)
{
    auto* label = new QLabel; // owned by the layout it is added to
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(QtFonts::font(style));
    label->setText(QString::fromStdString(text));
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget* titleBlock(const FlowModeSettingsPage::Row& row)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(plainLabel(row.title, TextStyle::body, false));
    if (row.detail)
        column->addWidget(plainLabel(*row.detail, TextStyle::subheadline, true));
    return block;
}

} // namespace

FlowModeSettingsWidget::FlowModeSettingsWidget(FlowModeSettingsPage& model, EditorFactory editor, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , editor_(std::move(editor))
    , scroll_(new QScrollArea(this))
{
    auto* outer = new QVBoxLayout(this); // owned by this widget
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    outer->addWidget(scroll_);
    subscription_ = model_.onChange().add([this] {
        rebuild();
        openEditorIfWanted();
    });
    rebuild();
}

FlowModeSettingsWidget::~FlowModeSettingsWidget()
{
    model_.onChange().remove(subscription_);
}

void FlowModeSettingsWidget::rebuild()
{
    const int scrolled = scroll_->verticalScrollBar()->value();
    if (content_) {
        // The previous rows go once control returns to the event loop: one of their controls
        // may be the sender of the change that led here.
        scroll_->takeWidget();
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget;
    content_->setAutoFillBackground(false); // the page's background shows through
    auto* page = new QVBoxLayout(content_);
    page->setContentsMargins(24, 20, 24, 20);
    page->setSpacing(18);
    // Each section as the other settings pages have theirs: its header over a rounded box of rows.
    for (const auto& section : model_.sections()) {
        auto* header = new QVBoxLayout;
        header->setSpacing(4);
        if (section.header)
            header->addWidget(plainLabel(*section.header, TextStyle::bodySemibold, false));
        if (section.headerDetail)
            header->addWidget(plainLabel(*section.headerDetail, TextStyle::subheadline, true));
        auto* box = new GroupBoxWidget;
        auto* group = new QVBoxLayout(box);
        group->setContentsMargins(12, 8, 12, 8);
        group->setSpacing(10);
        auto* sectionColumn = new QVBoxLayout;
        sectionColumn->setSpacing(6);
        sectionColumn->addLayout(header);
        sectionColumn->addWidget(box);
        for (const auto& row : section.rows) {
            auto* line = new QHBoxLayout;
            using Kind = FlowModeSettingsPage::Row::Kind;
            switch (row.kind) {
            case Kind::toggle: {
                line->addWidget(titleBlock(row), 1);
                auto* box = new QCheckBox;
                box->setChecked(row.isOn);
                box->setAccessibleName(QString::fromStdString(row.title));
                connect(box, &QCheckBox::toggled, this, [this, key = row.key](bool on) { model_.setToggle(key, on); });
                line->addWidget(box);
                break;
            }
            case Kind::picker: {
                line->addWidget(titleBlock(row), 1);
                auto* picker = new QComboBox;
                for (const auto& option : row.options)
                    picker->addItem(QString::fromStdString(option.label), option.value);
                picker->setCurrentIndex(picker->findData(row.selected));
                picker->setAccessibleName(QString::fromStdString(row.title));
                connect(picker, &QComboBox::activated, this, [this, picker, key = row.key](int index) {
                    model_.choose(key, picker->itemData(index).toInt());
                });
                line->addWidget(picker);
                break;
            }
            case Kind::scheduleGroup:
                line->addWidget(titleBlock(row), 1);
                line->addWidget(plainLabel(row.value, TextStyle::body, true), 0, Qt::AlignRight);
                break;
            case Kind::scheduleNoDays:
                line->addWidget(plainLabel(row.title, TextStyle::body, true));
                break;
            case Kind::scheduleEdit: {
                line->addStretch(1);
                auto* button = new QPushButton(QString::fromStdString(row.title));
                connect(button, &QPushButton::clicked, this, [this] { model_.editSchedule(); });
                line->addWidget(button);
                break;
            }
            }
            group->addLayout(line);
        }
        page->addLayout(sectionColumn);
    }
    page->addStretch(1);
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false);
    // A switch turned keeps the page where it was, once the new rows are laid out.
    if (scrolled > 0)
        QTimer::singleShot(0, scroll_, [bar = scroll_->verticalScrollBar(), scrolled] { bar->setValue(scrolled); });
}

void FlowModeSettingsWidget::openEditorIfWanted()
{
    if (!model_.isEditingSchedule() || isEditorOpen_ || !editor_)
        return;
    std::unique_ptr<QDialog> dialog = editor_(model_.scheduleForEditor(), this);
    if (!dialog)
        return;
    isEditorOpen_ = true;
    connect(dialog.get(), &QDialog::finished, this, [this] {
        isEditorOpen_ = false;
        model_.endEditingSchedule();
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog.release()->open(); // deletes itself when closed
}

} // namespace quorvel

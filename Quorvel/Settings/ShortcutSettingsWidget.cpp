#include "Quorvel/Settings/ShortcutSettingsWidget.hpp"

#include <algorithm>

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include "Quorvel/Settings/SettingsForm.hpp"
#include "Quorvel/Settings/ShortcutSettingsPage.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

    constexpr int buttonWidth = 120; // the least width of a recorder's button

} // namespace

ShortcutSettingsWidget::ShortcutSettingsWidget(std::unique_ptr<ShortcutSettingsPage> model, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(24, 20, 24, 20);
    page->setSpacing(6);

    for (const auto& section : model_->sections()) {
        auto* header = SettingsForm::label("", TextStyle::subheadline, true);
        header->setContentsMargins(8, 10, 0, 0);
        page->addWidget(header);
        headers_.push_back(header);
        auto* box = new GroupBoxWidget; // owned by the page's layout
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(12, 6, 12, 6);
        rows->setSpacing(4);
        for (const auto& row : section.rows) {
            auto* line = new QHBoxLayout;
            auto* title = SettingsForm::label("", TextStyle::body);
            line->addWidget(title, 1);
            auto* notice = SettingsForm::label("", TextStyle::subheadline, true);
            notice->setWordWrap(false);
            line->addWidget(notice);
            auto* button = new QPushButton;
            const ShortcutAction action = row.action;
            connect(button, &QPushButton::clicked, this, [this, action] { model_->clickRecorder(action); });
            line->addWidget(button);
            rows->addLayout(line);
            rows_.emplace(action, RowWidgets { title, notice, button });
        }
        page->addWidget(box);
    }

    auto* last = new QHBoxLayout;
    last->setContentsMargins(0, 14, 0, 0);
    last->addStretch(1);
    restore_ = new QPushButton;
    connect(restore_, &QPushButton::clicked, this, [this] { model_->restoreDefaults(); });
    last->addWidget(restore_);
    page->addLayout(last);
    page->addStretch(1);

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { model_->endRecording(); });
    subscription_ = model_->onChange().add([this] { refresh(); });
    QtLanguage::follow(*this, [this] { showTexts(); });
}

ShortcutSettingsWidget::~ShortcutSettingsWidget()
{
    model_->onChange().remove(subscription_);
}

void ShortcutSettingsWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    model_->endRecording();
}

void ShortcutSettingsWidget::showTexts()
{
    const auto sections = model_->sections();
    for (std::size_t index = 0; index < sections.size() && index < headers_.size(); ++index) {
        headers_[index]->setText(QString::fromStdString(sections[index].header));
        for (const auto& row : sections[index].rows) {
            const QString title = QString::fromStdString(row.title);
            const auto& widgets = rows_.at(row.action);
            widgets.title->setText(title);
            widgets.button->setAccessibleName(title);
        }
    }
    restore_->setText(QString::fromStdString(model_->text("shortcutRestoreDefaults")));
    refresh();
}

void ShortcutSettingsWidget::refresh()
{
    for (const auto& [action, widgets] : rows_) {
        const auto row = model_->row(action);
        const QString title = QString::fromStdString(row.buttonTitle);
        widgets.button->setText(title);
        widgets.button->setMinimumWidth(std::max(buttonWidth, widgets.button->fontMetrics().horizontalAdvance(title) + 24));
        widgets.button->setDefault(row.isRecording);
        widgets.notice->setText(QString::fromStdString(row.notice.value_or("")));
        widgets.notice->setVisible(row.notice.has_value());
    }
    restore_->setEnabled(model_->canRestoreDefaults());
}

} // namespace quorvel

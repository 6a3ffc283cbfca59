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
        auto* header = SettingsForm::label(section.header, TextStyle::subheadline, true);
        header->setContentsMargins(8, 10, 0, 0);
        page->addWidget(header);
        auto* box = new GroupBoxWidget; // owned by the page's layout
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(12, 6, 12, 6);
        rows->setSpacing(4);
        for (const auto& row : section.rows) {
            auto* line = new QHBoxLayout;
            line->addWidget(SettingsForm::label(row.title, TextStyle::body), 1);
            auto* notice = SettingsForm::label("", TextStyle::subheadline, true);
            notice->setWordWrap(false);
            line->addWidget(notice);
            auto* button = new QPushButton;
            button->setFocusPolicy(Qt::NoFocus);
            button->setAccessibleName(QString::fromStdString(row.title));
            const ShortcutAction action = row.action;
            connect(button, &QPushButton::clicked, this, [this, action] { model_->clickRecorder(action); });
            line->addWidget(button);
            rows->addLayout(line);
            rows_.emplace(action, RowWidgets { notice, button });
        }
        page->addWidget(box);
    }

    auto* last = new QHBoxLayout;
    last->setContentsMargins(0, 14, 0, 0);
    last->addStretch(1);
    restore_ = new QPushButton(QString::fromStdString(model_->text("shortcutRestoreDefaults")));
    restore_->setFocusPolicy(Qt::NoFocus);
    connect(restore_, &QPushButton::clicked, this, [this] { model_->restoreDefaults(); });
    last->addWidget(restore_);
    page->addLayout(last);
    page->addStretch(1);

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { model_->endRecording(); });
    subscription_ = model_->onChange().add([this] { refresh(); });
    refresh();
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

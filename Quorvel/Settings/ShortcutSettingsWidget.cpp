#include "Quorvel/Settings/ShortcutSettingsWidget.hpp"

#include <algorithm>

#include <QFrame>
#include <QPainter>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include "Quorvel/Settings/ShortcutSettingsPage.hpp"
#include "SharedUI/QtFonts.hpp"
#include "SharedUI/QtTheme.hpp"

namespace quorvel {

namespace {

    constexpr int buttonWidth = 120; // the least width of a recorder's button

    QLabel* plainLabel(const std::string& text, TextStyle style)
    {
        auto* label = new QLabel; // owned by the layout it is added to
        label->setTextFormat(Qt::PlainText);
        label->setFont(QtFonts::font(style));
        label->setText(QString::fromStdString(text));
        return label;
    }

    // The rounded box that holds one section's rows, in the appearance in effect when it paints.
    class GroupBox final : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QtTheme::color(ColorToken::surface));
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
    };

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
        auto* header = plainLabel(section.header, TextStyle::subheadline);
        header->setForegroundRole(QPalette::PlaceholderText);
        header->setContentsMargins(8, 10, 0, 0);
        page->addWidget(header);
        auto* box = new GroupBox; // owned by the page's layout
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(12, 6, 12, 6);
        rows->setSpacing(4);
        for (const auto& row : section.rows) {
            auto* line = new QHBoxLayout;
            line->addWidget(plainLabel(row.title, TextStyle::body), 1);
            auto* notice = plainLabel("", TextStyle::subheadline);
            notice->setForegroundRole(QPalette::PlaceholderText);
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

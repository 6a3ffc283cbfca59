#include "Quorvel/Updates/UpdateWindow.hpp"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

constexpr int windowWidth = 520;
constexpr int progressSteps = 1000;

} // namespace

UpdateWindow::UpdateWindow(std::shared_ptr<AppUpdater> updater, std::string runningVersion,
    std::function<AppLanguage::Resolved()> language, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , updater_(std::move(updater))
    , runningVersion_(std::move(runningVersion))
    , language_(std::move(language))
{
    setFixedWidth(windowWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(QtFonts::font(TextStyle::headline));
    column->addWidget(title_);
    message_ = new QLabel(this);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    column->addWidget(message_);
    notes_ = new QPlainTextEdit(this); // plain text: markup in the notes shows as written
    notes_->setReadOnly(true);
    notes_->setMinimumHeight(160);
    column->addWidget(notes_);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    column->addWidget(progress_);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(8);
    column->addLayout(buttons_);
    listener_ = updater_->listeners().add([this](AppUpdater::Change change) {
        if (change == AppUpdater::Change::state)
            showState();
    });
    QtLanguage::follow(*this, [this] { showState(); });
}

UpdateWindow::~UpdateWindow()
{
    updater_->listeners().remove(listener_);
}

void UpdateWindow::showState()
{
    const auto language = language_();
    model_ = UpdateWindowModel::make(updater_->state(), runningVersion_, language);
    setWindowTitle(QString::fromStdString(localizedString("updateWindowTitle", language)));
    title_->setText(QString::fromStdString(model_.title));
    message_->setText(QString::fromStdString(model_.message));
    message_->setVisible(!model_.message.empty());
    const QString notes = QString::fromStdString(model_.releaseNotes.value_or(""));
    if (notes_->toPlainText() != notes)
        notes_->setPlainText(notes);
    notes_->setVisible(model_.releaseNotes.has_value());
    progress_->setVisible(model_.showsProgress);
    if (model_.progress) {
        progress_->setRange(0, progressSteps);
        progress_->setValue(static_cast<int>(*model_.progress * progressSteps));
    } else {
        progress_->setRange(0, 0); // busy, without a share
    }

    while (QLayoutItem* item = buttons_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // it may be the button whose click got here
        }
        delete item;
    }
    buttons_->addStretch(1);
    for (const auto& button : model_.buttons) {
        auto* widget = new QPushButton(QString::fromStdString(button.title), this);
        widget->setDefault(button.role == UpdateWindowModel::Role::primary);
        widget->setAutoDefault(button.role == UpdateWindowModel::Role::primary);
        QObject::connect(widget, &QPushButton::clicked, this,
            [this, action = button.action] { UpdateWindowModel::perform(*updater_, action); });
        buttons_->addWidget(widget);
    }
    adjustSize();
    if (model_.isShown && !isVisible()) {
        show();
        raise();
        activateWindow();
    } else if (!model_.isShown && isVisible()) {
        hide();
    }
}

void UpdateWindow::closeEvent(QCloseEvent* event)
{
    event->ignore(); // the updater's state decides whether the window stays
    UpdateWindowModel::windowClosed(*updater_);
}

void UpdateWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a dialog presses its default button on Return by itself; this window is a plain one.
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        for (auto* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvel

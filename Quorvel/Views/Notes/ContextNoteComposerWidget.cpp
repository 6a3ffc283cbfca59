#include "Quorvel/Views/Notes/ContextNoteComposerWidget.hpp"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Views/Notes/ContextNoteEditorWidget.hpp"
#include "SharedUI/QtTheme.hpp"
#include "SharedUI/SymbolIcons.hpp"

namespace quorvel {

namespace {

constexpr int sendSymbolSize = 20;
constexpr double cornerRadius = 10;

} // namespace

ContextNoteComposerWidget::ContextNoteComposerWidget(std::shared_ptr<ContextNotePanel> panel, QWidget* parent)
    : QWidget(parent)
    , panel_(std::move(panel))
{
    const std::string prompt = localizedString("noteAdd", panel_->language());
    editor_ = new ContextNoteEditorWidget(panel_,
        { .field = ContextNoteField::draft,
            .prompt = prompt,
            .minHeight = ContextNotePanel::composerMinHeight,
            .label = prompt,
            .onTextChanged = [this](std::string text) { panel_->setDraft(std::move(text)); },
            .onEscape = [this] { panel_->setFocus(std::nullopt); } },
        this);
    send_ = new QToolButton(this);
    send_->setAutoRaise(true);
    send_->setFocusPolicy(Qt::NoFocus);
    send_->setIconSize(QSize(sendSymbolSize, sendSymbolSize));
    send_->setAccessibleName(QString::fromStdString(prompt));
    send_->setStyleSheet("QToolButton { border: none; padding: 0; background: transparent; }");
    connect(send_, &QToolButton::clicked, this, [this] { panel_->send(); });
    // Sends at once (a button's own shortcut clicks it only after a moment); a disabled button
    // ignores it.
    sendShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    sendShortcut_->setContext(Qt::WindowShortcut);
    connect(sendShortcut_, &QShortcut::activated, send_, &QToolButton::click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(editor_);
    layout->addWidget(send_, 0, Qt::AlignRight);

    editor_->setText(panel_->draft());
    listener_ = panel_->listeners().add([this](ContextNotePanel::Change change) { follow(change); });
    updateSendButton();
}

ContextNoteComposerWidget::~ContextNoteComposerWidget()
{
    panel_->listeners().remove(listener_);
}

void ContextNoteComposerWidget::follow(ContextNotePanel::Change change)
{
    switch (change) {
    case ContextNotePanel::Change::draft:
        editor_->setText(panel_->draft());
        updateSendButton();
        break;
    case ContextNotePanel::Change::editing:
        updateSendButton();
        break;
    default:
        break;
    }
}

void ContextNoteComposerWidget::updateSendButton()
{
    const bool hasText = panel_->draftHasText();
    const QColor ink = QtTheme::color(hasText ? ColorToken::accent : ColorToken::tertiaryLabel);
    const QPixmap symbol = QPixmap::fromImage(
        SymbolIcons::image("arrow.up.circle.fill", sendSymbolSize * devicePixelRatio(), ink));
    QIcon icon;
    icon.addPixmap(symbol, QIcon::Normal);
    icon.addPixmap(symbol, QIcon::Disabled);
    send_->setIcon(icon);
    send_->setEnabled(hasText);
    sendShortcut_->setEnabled(panel_->sendsOnShortcut());
}

void ContextNoteComposerWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateSendButton(); // the tints of the new appearance
}

void ContextNoteComposerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.fillPath(shape, QtTheme::color(ColorToken::background));
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
    painter.drawPath(shape);
}

} // namespace quorvel

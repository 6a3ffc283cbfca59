#include "Quorvel/Notes/ContextNoteComposerWidget.hpp"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Notes/ContextNoteEditorWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Widgets/FieldBox.hpp"

namespace quorvel {

namespace {

constexpr int sendSymbolSize = 20;
constexpr double cornerRadius = 10;

} // namespace

ContextNoteComposerWidget::ContextNoteComposerWidget(std::shared_ptr<ContextNotePanel> panel, QWidget* parent)
    : QWidget(parent)
    , panel_(std::move(panel))
{
    box_ = new QWidget(this);
    editor_ = new ContextNoteEditorWidget(panel_,
        { .field = ContextNoteField::draft,
            .prompt = {},
            .minHeight = ContextNotePanel::composerMinHeight,
            .label = {},
            .onTextChanged = [this](std::string text) { panel_->setDraft(std::move(text)); },
            .onEscape = [this] { panel_->setFocus(std::nullopt); } },
        box_);
    send_ = new QToolButton(box_);
    send_->setAutoRaise(true);
    send_->setFocusPolicy(Qt::NoFocus);
    send_->setIconSize(QSize(sendSymbolSize, sendSymbolSize));
    send_->setStyleSheet("QToolButton { border: none; padding: 0; background: transparent; }");
    connect(send_, &QToolButton::clicked, this, [this] { panel_->send(); });
    // Sends at once (a button's own shortcut clicks it only after a moment); a disabled button
    // ignores it.
    sendShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    sendShortcut_->setContext(Qt::WindowShortcut);
    connect(sendShortcut_, &QShortcut::activated, send_, &QToolButton::click);

    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(10, 6, 6, 6);
    boxLayout->setSpacing(2);
    boxLayout->addWidget(editor_);
    boxLayout->addWidget(send_, 0, Qt::AlignRight);
    FieldBox::passClicks(*box_, *editor_);

    draftLine_ = new QLabel(this);
    draftLine_->setTextFormat(Qt::PlainText);
    draftLine_->setWordWrap(true); // one line where it fits; never cut
    draftLine_->setFont(QtFonts::font(TextStyle::subheadline));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(box_);
    layout->addWidget(draftLine_);

    editor_->setText(panel_->draft());
    QtLanguage::follow(*this, [this] {
        const std::string prompt = localizedString("noteAdd", panel_->language());
        editor_->setTexts(prompt, prompt);
        send_->setAccessibleName(QString::fromStdString(prompt));
        showDraftLine();
    });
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
    case ContextNotePanel::Change::draftLine:
        showDraftLine();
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

void ContextNoteComposerWidget::showDraftLine()
{
    QtTheme::setColor(*draftLine_, QPalette::WindowText, ColorToken::redInk);
    const auto key = textKey(panel_->draftLine());
    if (key)
        draftLine_->setText(QString::fromStdString(localizedString(std::string_view(*key), panel_->language())));
    draftLine_->setVisible(key.has_value());
}

void ContextNoteComposerWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        updateSendButton(); // the tints of the new appearance
        showDraftLine();
    }
}

void ContextNoteComposerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(box_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.fillPath(shape, QtTheme::color(ColorToken::background));
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
    painter.drawPath(shape);
}

} // namespace quorvel

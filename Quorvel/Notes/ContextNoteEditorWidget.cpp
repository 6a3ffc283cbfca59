#include "Quorvel/Notes/ContextNoteEditorWidget.hpp"

#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include "Quorvel/Notes/ContextNoteEditor.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

ContextNoteEditorWidget::ContextNoteEditorWidget(
    std::shared_ptr<ContextNotePanel> panel, Options options, QWidget* parent)
    : QPlainTextEdit(parent)
    , panel_(std::move(panel))
    , options_(std::move(options))
{
    setFont(QtFonts::font(TextStyle::body));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    setViewportMargins(0, static_cast<int>(ContextNoteEditor::verticalPadding), 0,
        static_cast<int>(ContextNoteEditor::verticalPadding));
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    setAccessibleName(QString::fromStdString(options_.label));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        updateGeometry();
        if (options_.onTextChanged)
            options_.onTextChanged(text());
    });
    listener_ = panel_->listeners().add([this](ContextNotePanel::Change change) {
        if (change == ContextNotePanel::Change::focus)
            followFocus();
    });
}

ContextNoteEditorWidget::~ContextNoteEditorWidget()
{
    panel_->listeners().remove(listener_);
}

std::string ContextNoteEditorWidget::text() const
{
    return toPlainText().toStdString();
}

void ContextNoteEditorWidget::setTexts(std::string prompt, std::string label)
{
    options_.prompt = std::move(prompt);
    options_.label = std::move(label);
    setAccessibleName(QString::fromStdString(options_.label));
    updateGeometry();
    viewport()->update();
}

void ContextNoteEditorWidget::setText(const std::string& text)
{
    if (text == this->text())
        return;
    setPlainText(QString::fromStdString(text));
    moveCursor(QTextCursor::End);
}

double ContextNoteEditorWidget::naturalTextHeight(int width) const
{
    // Laid out line by line as the area lays out its own text, each line with its leading, and a
    // pixel more: the area counts its last line as shown only with a pixel to spare below it, and
    // short of that scrolls the first line of a text that should fit out of sight.
    const QString sizing = QString::fromStdString(ContextNoteEditor::sizingText(text()));
    double height = 0;
    for (const QString& paragraph : sizing.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(document()->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(std::max(width, 1));
            height += line.height();
        }
        layout.endLayout();
    }
    return std::ceil(height) + 1;
}

int ContextNoteEditorWidget::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(ContextNoteEditor::height(naturalTextHeight(width), options_.minHeight)));
}

QSize ContextNoteEditorWidget::sizeHint() const
{
    const int width = std::max(this->width(), 100);
    return { width, heightForWidth(width) };
}

QSize ContextNoteEditorWidget::minimumSizeHint() const
{
    return { 0, heightForWidth(std::max(width(), 100)) };
}

bool ContextNoteEditorWidget::event(QEvent* event)
{
    // Escape belongs to the area while it has focus, before any window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ContextNoteEditorWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (options_.onEscape)
            options_.onEscape();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ContextNoteEditorWidget::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    panel_->setFocus(options_.field);
}

void ContextNoteEditorWidget::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Another window or a menu taking over keeps the note focus for when this window is back.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Focus moving to the other note area is that area's to tell.
    if (dynamic_cast<ContextNoteEditorWidget*>(QApplication::focusWidget()))
        return;
    if (panel_->focus() == options_.field)
        panel_->setFocus(std::nullopt);
}

void ContextNoteEditorWidget::followFocus()
{
    if (panel_->focus() == options_.field) {
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
    } else if (hasFocus()) {
        clearFocus();
    }
}

void ContextNoteEditorWidget::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (!ContextNoteEditor::showsPlaceholder(text(), options_.prompt))
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(QtTheme::color(
        QtTheme::appearance() == Appearance::dark ? ColorToken::tertiaryLabel : ColorToken::inspectorInk));
    painter.drawText(viewport()->rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        QString::fromStdString(options_.prompt));
}

void ContextNoteEditorWidget::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    updateGeometry();
}

} // namespace quorvel

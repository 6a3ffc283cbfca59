#include "Quorvel/Notes/ContextNoteTextView.hpp"

#include <cmath>
#include <limits>

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include "Quorvel/Notes/ContextNoteCopy.hpp"
#include "Quorvel/Notes/ContextNoteRichText.hpp"
#include "Quorvel/Notes/ContextNoteTextBox.hpp"

namespace quorvel {

namespace {

// The width that stands for "as wide as the text wants".
constexpr double unlimitedWidth = 1e7;

} // namespace

ContextNoteTextView::ContextNoteTextView(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // Selected with the mouse, and passed by Tab: a caret in a text nobody can change would take
    // what is typed unseen.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    ContextNoteRichText::prepare(*document());
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (opensLink(url))
            QDesktopServices::openUrl(url);
    });
}

void ContextNoteTextView::show(const std::string& text, const std::vector<ContextNoteBlock>& blocks)
{
    if (source_ == text)
        return;
    source_ = text;
    blocks_ = blocks;
    measured_.reset();
    rebuild();
    updateGeometry();
}

void ContextNoteTextView::rebuild()
{
    ContextNoteRichText::fill(*document(), blocks_);
    viewport()->update();
}

QSizeF ContextNoteTextView::measure(double width) const
{
    if (measured_ && measured_->width == width)
        return measured_->size;
    const auto copy = ContextNoteRichText::document(blocks_, std::isfinite(width) ? width : unlimitedWidth);
    const QSizeF used(std::min(copy->idealWidth(), copy->textWidth()), copy->documentLayout()->documentSize().height());
    ++measurements_;
    const QSizeF size(std::ceil(used.width()), std::ceil(used.height()));
    measured_ = Measurement { width, size };
    return size;
}

bool ContextNoteTextView::opensLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

bool ContextNoteTextView::hasHeightForWidth() const
{
    return true;
}

int ContextNoteTextView::heightForWidth(int width) const
{
    return static_cast<int>(measure(width).height());
}

QSize ContextNoteTextView::sizeHint() const
{
    return measure(std::numeric_limits<double>::infinity()).toSize();
}

QSize ContextNoteTextView::minimumSizeHint() const
{
    return { 0, 0 };
}

QMimeData* ContextNoteTextView::createMimeDataFromSelection() const
{
    // Qt takes ownership of what this returns.
    return ContextNoteCopy::mimeData(textCursor()).release();
}

bool ContextNoteTextView::canInsertFromMimeData(const QMimeData*) const
{
    return false;
}

void ContextNoteTextView::insertFromMimeData(const QMimeData*)
{
}

void ContextNoteTextView::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore();
}

void ContextNoteTextView::focusOutEvent(QFocusEvent* event)
{
    QTextBrowser::focusOutEvent(event);
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.setPosition(cursor.selectionStart());
        setTextCursor(cursor);
    }
}

void ContextNoteTextView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        const QTextDocument& shown = *document();
        for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
            if (const auto box = ContextNoteTextBox::of(block.blockFormat()))
                box->paint(painter, ContextNoteRichText::boxArea(shown, block));
        }
    }
    QTextBrowser::paintEvent(event);
}

void ContextNoteTextView::changeEvent(QEvent* event)
{
    QTextBrowser::changeEvent(event);
    // Colours are set on the text when it is built, so a new appearance builds it again.
    if (event->type() == QEvent::PaletteChange && source_)
        rebuild();
}

} // namespace quorvel

#include "Quorvel/Notes/ContextNoteCheckAttachment.hpp"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

constexpr int checkedProperty = QTextFormat::UserProperty + 10;

} // namespace

void ContextNoteCheckAttachment::install(QTextDocument& document)
{
    auto* layout = document.documentLayout();
    if (layout->handlerForObject(objectType) != nullptr)
        return;
    // Owned by the document, which drops the handler from its layout when it goes.
    layout->registerHandler(objectType, new ContextNoteCheckAttachment(&document));
}

QTextCharFormat ContextNoteCheckAttachment::format(bool isChecked)
{
    QTextCharFormat format;
    format.setObjectType(objectType);
    format.setProperty(checkedProperty, isChecked);
    return format;
}

std::optional<bool> ContextNoteCheckAttachment::checkedState(const QTextFormat& format)
{
    if (format.objectType() != objectType)
        return std::nullopt;
    return format.boolProperty(checkedProperty);
}

QChar ContextNoteCheckAttachment::character(bool isChecked)
{
    return isChecked ? QChar(0x2611) : QChar(0x2610);
}

QSizeF ContextNoteCheckAttachment::intrinsicSize(QTextDocument*, int, const QTextFormat&)
{
    return { side, side };
}

void ContextNoteCheckAttachment::drawObject(
    QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    const bool isChecked = checkedState(format).value_or(false);
    const QRectF box = QRectF(rect.left(), rect.top() + baselineOffset, side, side).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isChecked) {
        QPainterPath fill;
        fill.addRoundedRect(box, 2.5, 2.5);
        painter->fillPath(fill, QtTheme::color(ColorToken::accent));
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.25, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.7);
        tick.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.3);
        painter->setPen(QPen(QtTheme::color(ColorToken::onAccent), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(tick);
    } else {
        painter->setPen(QPen(QtTheme::color(ColorToken::secondaryLabel), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, 2.5, 2.5);
    }
    painter->restore();
}

} // namespace quorvel

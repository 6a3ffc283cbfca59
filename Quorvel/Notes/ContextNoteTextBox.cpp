#include "Quorvel/Notes/ContextNoteTextBox.hpp"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTextBlockFormat>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

constexpr int styleProperty = QTextFormat::UserProperty + 1;
constexpr int topMarginProperty = QTextFormat::UserProperty + 2;
constexpr int leftPaddingProperty = QTextFormat::UserProperty + 3;

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

ContextNoteTextBox::Padding ContextNoteTextBox::padding() const
{
    switch (style) {
    case Style::code:
        return { 8, 8, 6, 6 };
    case Style::quote:
        return { 10, 0, 0, 0 };
    case Style::rule:
        return { 0, 0, 4, 4 };
    }
    return {};
}

void ContextNoteTextBox::applyTo(QTextBlockFormat& format, double carriedAbove) const
{
    const Padding room = padding();
    format.setProperty(styleProperty, static_cast<int>(style));
    format.setProperty(topMarginProperty, topMargin);
    format.setProperty(leftPaddingProperty, room.left);
    format.setTopMargin(carriedAbove + topMargin + room.top);
    format.setLeftMargin(format.leftMargin() + room.left);
    format.setRightMargin(room.right);
}

std::optional<ContextNoteTextBox> ContextNoteTextBox::of(const QTextBlockFormat& format)
{
    if (!format.hasProperty(styleProperty))
        return std::nullopt;
    const int raw = format.intProperty(styleProperty);
    const Style style = raw == 1 ? Style::quote : raw == 2 ? Style::rule : Style::code;
    return ContextNoteTextBox { style, format.doubleProperty(topMarginProperty) };
}

void ContextNoteTextBox::removeFrom(QTextBlockFormat& format)
{
    const auto box = of(format);
    if (!box)
        return;
    format.setLeftMargin(format.leftMargin() - format.doubleProperty(leftPaddingProperty));
    format.setRightMargin(0);
    format.setTopMargin(box->topMargin);
    format.setBottomMargin(0);
    format.clearProperty(styleProperty);
    format.clearProperty(topMarginProperty);
    format.clearProperty(leftPaddingProperty);
}

void ContextNoteTextBox::paint(QPainter& painter, const QRectF& area) const
{
    const bool dark = QtTheme::appearance() == Appearance::dark;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (style) {
    case Style::code:
        fillRounded(painter, area, 6, dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 15));
        break;
    case Style::quote:
        fillRounded(painter, QRectF(area.left(), area.top(), 3, area.height()), 1.5,
            QtTheme::color(ColorToken::tertiaryLabel));
        break;
    case Style::rule:
        painter.fillRect(QRectF(area.left(), std::floor(area.center().y()), area.width(), 1),
            QtTheme::color(ColorToken::separator));
        break;
    }
    painter.restore();
}

} // namespace quorvel

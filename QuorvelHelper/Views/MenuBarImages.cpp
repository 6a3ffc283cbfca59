#include "QuorvelHelper/Views/MenuBarImages.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainterPath>

#include "QuorvelHelper/StatusItem/MenuBarImageLayout.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel::MenuBarImages {

namespace {

using namespace MenuBarImageLayout;

constexpr double dimmedOpacity = 0.5;
constexpr double badgeTextAlpha = 0.85;

QRectF qtRect(const Rect& rect)
{
    return { rect.x, rect.y, rect.width, rect.height };
}

// A transparent picture of `size` points ready to paint on in points.
QImage canvas(Size size, double scale)
{
    QImage image(static_cast<int>(std::ceil(size.width * scale)), static_cast<int>(std::ceil(size.height * scale)),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

QImage symbolImage(const char* symbol, const QColor& ink, double scale)
{
    QImage image = SymbolIcons::image(symbol, static_cast<int>(std::lround(symbolSide * scale)), ink);
    image.setDevicePixelRatio(scale);
    return image;
}

QFont countFont(const QFont& font, QFont::Weight weight)
{
    QFont count = font;
    count.setWeight(weight);
    return count;
}

QString countText(int count)
{
    return QString::number(count);
}

Size textSize(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    return { metrics.horizontalAdvance(text), metrics.height() };
}

} // namespace

void drawMark(QPainter& painter, const QColor& color, const Rect& area)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const Bar& bar : markBars(area)) {
        QColor fill = color;
        if (!bar.isHead)
            fill.setAlphaF(static_cast<float>(color.alphaF() * faintAlpha));
        painter.setBrush(fill);
        painter.drawRoundedRect(qtRect(bar.rect), barRadius, barRadius);
    }
    painter.restore();
}

void drawDot(QPainter& painter, Point center)
{
    const Dot figure = dot(center);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.drawEllipse(qtRect(figure.cleared));
    painter.restore();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(SystemColors::color(SystemColor::red)));
    painter.drawEllipse(qtRect(figure.filled));
    painter.restore();
}

QImage mark(const QColor& ink, double scale)
{
    QImage image = canvas(markSize, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawMark(painter, ink, { 0, 0, markSize.width, markSize.height });
    return image;
}

QImage countDot(double scale)
{
    QImage image = canvas(countDotSize, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawDot(painter, countDotCenter);
    return image;
}

QImage markWithDot(const QColor& ink, double scale)
{
    QImage image = canvas(markWithDotSize, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawMark(painter, ink, markWithDotMark);
    drawDot(painter, markWithDotCenter);
    return image;
}

QImage markWithSymbol(const char* symbol, const QColor& ink, double scale)
{
    const QImage picture = symbolImage(symbol, ink, scale);
    const Size symbolSize { picture.width() / scale, picture.height() / scale };
    const MarkWithSymbol layout = MenuBarImageLayout::markWithSymbol(symbolSize, scale);
    QImage image = canvas(layout.size, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawMark(painter, ink, layout.mark);
    painter.drawImage(QPointF(layout.symbolOrigin.x, layout.symbolOrigin.y), picture);
    return image;
}

QImage overBudgetBadge(int count, bool withDot, const QFont& font, double scale)
{
    const QFont textFont = countFont(font, QFont::DemiBold);
    const QString text = countText(count);
    const Size measured = textSize(text, textFont);
    const OverBudgetBadge layout = MenuBarImageLayout::overBudgetBadge(measured, withDot);
    QImage image = canvas(layout.size, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(SystemColors::color(SystemColor::yellow)));
    const double radius = layout.capsule.height / 2;
    painter.drawRoundedRect(qtRect(layout.capsule), radius, radius);
    painter.setFont(textFont);
    painter.setPen(QColor::fromRgbF(0, 0, 0, static_cast<float>(badgeTextAlpha)));
    painter.drawText(QRectF(layout.textOrigin.x, layout.textOrigin.y, measured.width, measured.height), Qt::AlignCenter, text);
    if (layout.dot)
        drawDot(painter, *layout.dot);
    return image;
}

QImage trayPicture(const MenuBarAppearance& appearance, const QColor& ink, const QFont& font, double scale)
{
    using Kind = MenuBarAppearance::Trailing::Kind;
    const char* symbol = appearance.trailing.kind == Kind::warning ? "exclamationmark.triangle"
        : appearance.trailing.kind == Kind::pause                  ? "pause.circle"
                                                                    : nullptr;
    QImage image;
    switch (statusImage(appearance)) {
    case StatusImage::none:
        break;
    case StatusImage::mark:
        image = mark(ink, scale);
        break;
    case StatusImage::markWithDot:
        image = markWithDot(ink, scale);
        break;
    case StatusImage::markWithSymbol:
        image = markWithSymbol(symbol, ink, scale);
        break;
    case StatusImage::symbol:
        image = symbolImage(symbol, ink, scale);
        break;
    }
    const bool isCount = appearance.trailing.kind == Kind::count;
    const QFont plainFont = countFont(font, QFont::Normal);
    const QString count = isCount ? countText(appearance.trailing.count) : QString();
    QImage badge;
    if (isCount && appearance.trailing.highlighted)
        badge = overBudgetBadge(appearance.trailing.count, appearance.dot == MenuBarAppearance::Dot::count, font, scale);

    const auto pointSize = [scale](const QImage& picture) {
        return picture.isNull() ? Size {} : Size { picture.width() / scale, picture.height() / scale };
    };
    const TrayPicture layout
        = MenuBarImageLayout::trayPicture(appearance, pointSize(image), textSize(count, plainFont), pointSize(badge));
    if (layout.pieces.empty())
        return {};

    QImage picture = canvas(layout.size, scale);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (appearance.isDimmed)
        painter.setOpacity(dimmedOpacity);
    for (const TrayPicture::Piece& piece : layout.pieces) {
        const QRectF frame = qtRect(piece.frame);
        switch (piece.kind) {
        case TrayPicture::Kind::image:
            painter.drawImage(frame.topLeft(), image);
            break;
        case TrayPicture::Kind::badge:
            painter.drawImage(frame.topLeft(), badge);
            break;
        case TrayPicture::Kind::count:
            painter.setFont(plainFont);
            painter.setPen(ink);
            painter.drawText(frame, Qt::AlignCenter, count);
            break;
        case TrayPicture::Kind::countDot:
            painter.drawImage(frame.topLeft(), countDot(scale));
            break;
        }
    }
    return picture;
}

} // namespace quorvel::MenuBarImages

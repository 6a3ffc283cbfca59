#include "SharedUI/Charts/DayTreemapWidget.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "SharedUI/Icons/AppSiteIconWidget.hpp"
#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Charts/DayTreemapTile.hpp"
#include "SharedUI/Contexts/ProjectBadge.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

QFont stepFont(double size, bool semibold)
{
    QFont font = QApplication::font();
    font.setPixelSize(static_cast<int>(size));
    if (semibold)
        font.setWeight(QFont::DemiBold);
    return font;
}

// Lines of a text wrapped at a width, each line's text; the last one elided when the text is cut
// to `lineLimit` lines.
QStringList wrapped(const QString& value, const QFont& font, double width, std::optional<int> lineLimit)
{
    QTextLayout layout(value, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lineLimit && static_cast<int>(lines.size()) == *lineLimit - 1) {
            const QString rest = value.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(value.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void drawLines(QPainter& painter, const QStringList& lines, const QFont& font, double x, double y, double width,
    Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (const QString& line : lines) {
        painter.drawText(QRectF(x, y, width, metrics.height()), alignment | Qt::TextSingleLine, line);
        y += metrics.height();
    }
}

} // namespace

DayTreemapWidget::DayTreemapWidget(DayTreemapView view, QWidget* parent)
    : QWidget(parent)
    , view_(std::move(view))
{
    setMouseTracking(true);
}

void DayTreemapWidget::setView(DayTreemapView view)
{
    view.location = view_.location;
    view_ = std::move(view);
    layout_.reset();
    drawnTiles_ = {};
    update();
}

const DayTreemap::Layout& DayTreemapWidget::laidOut() const
{
    const Size size { static_cast<double>(width()), static_cast<double>(height()) };
    if (!layout_ || layoutSize_ != size) {
        layout_ = view_.layout(size);
        layoutSize_ = size;
    }
    return *layout_;
}

void DayTreemapWidget::changeEvent(QEvent* event)
{
    // A new appearance or font draws the tiles anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        drawnTiles_ = {};
    QWidget::changeEvent(event);
}

void DayTreemapWidget::paintEvent(QPaintEvent*)
{
    const auto& layout = laidOut();
    const double scale = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    if (drawnTiles_.size() != pixels || drawnTiles_.devicePixelRatio() != scale) {
        drawnTiles_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        drawnTiles_.setDevicePixelRatio(scale);
        drawnTiles_.fill(Qt::transparent);
        QPainter tiles(&drawnTiles_);
        tiles.setRenderHint(QPainter::Antialiasing);
        for (const auto& header : layout.headers)
            paintLabel(tiles, header);
        for (const auto& tile : layout.tiles)
            paintTile(tiles, tile);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(0, 0), drawnTiles_);
    if (const auto hovered = view_.hoveredTile(layout)) {
        const DayTreemapTile::Metrics metrics = DayTreemapTile::metrics(hovered->frame.size());
        QPainterPath outline;
        const QRectF box(hovered->frame.minX(), hovered->frame.minY(), metrics.box.width, metrics.box.height);
        outline.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), DayTreemapTile::cornerRadius - 0.5,
            DayTreemapTile::cornerRadius - 0.5);
        painter.setPen(QPen(QtTheme::color(ColorToken::label), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        paintCard(painter, *hovered);
    }
}

void DayTreemapWidget::paintLabel(QPainter& painter, const DayTreemap::Header& header) const
{
    const auto label = view_.label(header);
    const QFont font = QtFonts::font(DayTreemapView::labelStyle);
    const QFontMetricsF metrics(font);
    const QRectF frame = ChartPainter::qtRect(label.frame);
    std::optional<ProjectBadge> badge;
    if (label.badge)
        badge = ProjectBadge { *label.badge, false, 1, true };
    const double nameWidth = badge ? badge->size(1e9).width() : metrics.horizontalAdvance(QString::fromStdString(label.title));
    const bool showsTime = DayTreemapView::labelShowsTime(label, nameWidth, QtFonts::measure());
    painter.save();
    painter.setClipRect(frame);
    painter.setFont(font);
    painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
    double x = frame.left();
    if (badge) {
        const QSizeF size = badge->size(frame.width());
        badge->paint(painter, { x, frame.top() + (frame.height() - size.height()) / 2 }, frame.width());
        x += size.width();
    } else {
        const QString name = metrics.elidedText(QString::fromStdString(label.title), Qt::ElideRight, frame.width() + 0.5);
        painter.drawText(QRectF(x, frame.top(), frame.width(), frame.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        x += metrics.horizontalAdvance(name);
    }
    if (showsTime) {
        painter.setFont(font);
        painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
        painter.drawText(QRectF(x + DayTreemapView::labelSpacing, frame.top(), frame.right() - x, frame.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(label.time));
    }
    painter.restore();
}

void DayTreemapWidget::paintTile(QPainter& painter, const DayTreemap::Tile& tile) const
{
    const auto metrics = DayTreemapTile::metrics(tile.frame.size());
    const QRectF box(tile.frame.minX(), tile.frame.minY(), metrics.box.width, metrics.box.height);
    painter.save();
    painter.setClipRect(box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QtTheme::color(DayTreemapTile::fill(tile.entry)));
    painter.drawRoundedRect(box, DayTreemapTile::cornerRadius, DayTreemapTile::cornerRadius);
    if (!metrics.showsContent) {
        painter.restore();
        return;
    }
    const QFont titleFont = stepFont(metrics.titleSize, true);
    const QFont timeFont = stepFont(metrics.timeSize, false);
    const QString title = QString::fromStdString(tile.entry.title(view_.language));
    const QString time = QString::fromStdString(view_.tileTime(tile));
    const double inner = metrics.box.width - 2 * DayTreemapTile::horizontalPadding;
    const double lineHeight = QFontMetricsF(titleFont).height();
    const double timeHeight = QFontMetricsF(timeFont).height();
    const auto icon = view_.icon(tile);
    const auto arrangement = DayTreemapTile::arrangement(metrics, icon.has_value(), timeHeight,
        [&](double width, std::optional<int> limit) {
            return lineHeight * static_cast<double>(wrapped(title, titleFont, width, limit).size());
        });
    const std::optional<int> limit = arrangement == DayTreemapTile::Arrangement::limitedTitle
        ? std::optional<int>(metrics.lineCount)
        : std::nullopt;
    const QStringList lines = wrapped(title, titleFont, inner, limit);
    const bool showsIcon = arrangement == DayTreemapTile::Arrangement::withIcon;
    const double height = (showsIcon ? metrics.iconBox + metrics.iconSpacing : 0)
        + lineHeight * static_cast<double>(lines.size()) + timeHeight;
    double y = box.top() + (box.height() - height) / 2;
    const double x = box.left() + DayTreemapTile::horizontalPadding;
    if (showsIcon) {
        const QRectF square(box.center().x() - metrics.iconBox / 2, y, metrics.iconBox, metrics.iconBox);
        AppSiteIconWidget::paint(painter, square, *icon, 1, ColorToken::secondaryLabel);
        y += metrics.iconBox + metrics.iconSpacing;
    }
    painter.setPen(QtTheme::color(ColorToken::label));
    drawLines(painter, lines, titleFont, x, y, inner, Qt::AlignHCenter);
    y += lineHeight * static_cast<double>(lines.size());
    drawLines(painter, { QFontMetricsF(timeFont).elidedText(time, Qt::ElideRight, inner) }, timeFont, x, y, inner,
        Qt::AlignHCenter);
    painter.restore();
}

void DayTreemapWidget::paintCard(QPainter& painter, const DayTreemap::Tile& tile) const
{
    const Size size { static_cast<double>(width()), static_cast<double>(height()) };
    const auto card = view_.card(tile, size);
    const double inner = DayTreemapView::cardWidth - 2 * DayTreemapView::cardPaddingX;
    const QFont titleFont = QtFonts::font(TextStyle::subheadlineSemibold);
    const QFont bodyFont = QtFonts::font(TextStyle::subheadline);
    const QStringList titleLines = wrapped(QString::fromStdString(card.title), titleFont, inner, std::nullopt);
    const QStringList subtitleLines = wrapped(QString::fromStdString(card.subtitle), bodyFont, inner, std::nullopt);
    const QStringList shareLines = wrapped(QString::fromStdString(card.share), bodyFont, inner, std::nullopt);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double bodyHeight = QFontMetricsF(bodyFont).height();
    const double height = 2 * DayTreemapView::cardPaddingY + 2 * DayTreemapView::cardLineSpacing
        + titleHeight * static_cast<double>(titleLines.size())
        + bodyHeight * static_cast<double>(subtitleLines.size() + shareLines.size());
    const QRectF frame(card.origin.x, card.origin.y, DayTreemapView::cardWidth, height);
    const double radius = DayTreemapView::cardCornerRadius;

    painter.save();
    // The shadow: black at 0.22 spread over 8 points, 3 points down.
    painter.setPen(Qt::NoPen);
    for (int step = 8; step >= 1; step -= 1) {
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.22 * 255 / 8)));
        const double spread = step / 2.0;
        painter.drawRoundedRect(frame.translated(0, 3).adjusted(-spread, -spread, spread, spread), radius + spread, radius + spread);
    }
    painter.setBrush(QtTheme::color(ColorToken::surface));
    painter.drawRoundedRect(frame, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    const double x = frame.left() + DayTreemapView::cardPaddingX;
    double y = frame.top() + DayTreemapView::cardPaddingY;
    painter.setPen(QtTheme::color(ColorToken::label));
    drawLines(painter, titleLines, titleFont, x, y, inner, Qt::AlignLeft);
    y += titleHeight * static_cast<double>(titleLines.size()) + DayTreemapView::cardLineSpacing;
    painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
    drawLines(painter, subtitleLines, bodyFont, x, y, inner, Qt::AlignLeft);
    y += bodyHeight * static_cast<double>(subtitleLines.size()) + DayTreemapView::cardLineSpacing;
    painter.setPen(QtTheme::color(ColorToken::label));
    drawLines(painter, shareLines, bodyFont, x, y, inner, Qt::AlignLeft);
    painter.restore();
}

void DayTreemapWidget::mouseMoveEvent(QMouseEvent* event)
{
    view_.location = Point { event->position().x(), event->position().y() };
    update();
}

void DayTreemapWidget::leaveEvent(QEvent*)
{
    view_.location.reset();
    update();
}

void DayTreemapWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        view_.click({ event->position().x(), event->position().y() }, laidOut());
}

void DayTreemapWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a click of its own.
    mousePressEvent(event);
}

} // namespace quorvel

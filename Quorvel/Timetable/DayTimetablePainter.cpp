#include "Quorvel/Timetable/DayTimetablePainter.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "Quorvel/Timetable/ContextNameRow.hpp"
#include "Quorvel/Timetable/ContextSortPickerButton.hpp"
#include "Quorvel/Timetable/ContextTimeline.hpp"
#include "Quorvel/Timetable/ActivityRowPainter.hpp"
#include "SharedUI/Icons/AppSiteIconWidget.hpp"
#include "SharedUI/Contexts/ContextFillPainter.hpp"
#include "SharedUI/Contexts/ContextMarks.hpp"
#include "SharedUI/Contexts/ContextNameLine.hpp"
#include "SharedUI/Icons/IconPicture.hpp"
#include "SharedUI/Contexts/ProjectBadge.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel {

namespace {



QColor canvas()
{
    return QtTheme::color(ColorToken::windowBackground);
}

QColor separator()
{
    return QtTheme::color(ColorToken::separator);
}

QColor nowRed()
{
    return QtTheme::color(SystemColors::color(SystemColor::red));
}

// Draws an untrusted one-line text as plain text, cut at the end to the width.
void drawLine(QPainter& painter, const QRectF& frame, const std::string& text, int alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    const QFontMetricsF metrics(painter.font());
    painter.drawText(frame, alignment | Qt::TextSingleLine, metrics.elidedText(QString::fromStdString(text), Qt::ElideRight, std::max(frame.width(), 0.0)));
}

void paintSymbol(QPainter& painter, std::string_view name, const QRectF& square, const QColor& ink)
{
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    QImage image = SymbolIcons::image(name, static_cast<int>(std::lround(square.width() * scale)), ink);
    image.setDevicePixelRatio(scale);
    painter.drawImage(square.topLeft(), image);
}

} // namespace

DayTimetablePainter::DayTimetablePainter(const DayTimetable& model, const DayTimetableWidget::ProjectLookup& projects,
    QPainter& painter, QPointF offset, QSizeF visible, std::optional<std::int64_t> dragging)
    : model_(model)
    , projects_(projects)
    , painter_(painter)
    , offset_(std::max(offset.x(), 0.0), std::max(offset.y(), 0.0))
    , visible_(visible)
    , dragging_(dragging)
    , top_(model.topHeight())
    , nameWidth_(model.nameColumnWidth())
{
}

void DayTimetablePainter::paint()
{
    painter_.fillRect(QRectF(QPointF(0, 0), visible_), canvas());
    paintRows();
    paintHeader();
    paintNameColumn();
    paintCorner();
}

void DayTimetablePainter::paintRows()
{
    painter_.save();
    painter_.setClipRect(QRectF(nameWidth_, top_, visible_.width() - nameWidth_, visible_.height() - top_));
    // Time-area coordinates of the rows: x from the time area's left edge, y from the rows' top.
    painter_.translate(nameWidth_ - offset_.x(), top_ - offset_.y());
    const double rowsHeight = model_.rowsHeight();
    for (const auto& mark : model_.hourMarks())
        painter_.fillRect(QRectF(mark.x, 0, 1, rowsHeight), separator());
    painter_.translate(DayTimetable::leadIn, 0);
    for (const auto& placed : model_.placement().rows) {
        if (placed.y + ContextRowPlacement::rowHeight < offset_.y() || placed.y > offset_.y() + visible_.height())
            continue;
        painter_.save();
        painter_.translate(0, placed.y);
        paintRow(placed);
        painter_.restore();
    }
    painter_.translate(-DayTimetable::leadIn, 0);
    if (const auto now = model_.nowMarker())
        painter_.fillRect(QRectF(now->x, 0, 1, rowsHeight), nowRed());
    painter_.restore();
}

void DayTimetablePainter::paintRow(const ContextRowPlacement::PlacedRow& placed)
{
    const auto& layout = model_.layout();
    const auto& row = placed.row;
    const Rgba color = SystemColors::contextColor(ContextTimeline::colorIndex(row.contextID, layout));
    const double dim = ContextTimeline::rowDim(row.contextID, dragging_);
    const bool hatched = ContextTimeline::isUnproductive(row.contextID, layout);
    for (const auto& period : row.periods) {
        const Rect band = ContextTimeline::bandRect(period);
        painter_.fillRect(QRectF(band.x, band.y, band.width, band.height), QtTheme::color(color, ContextTimeline::bandOpacity * dim));
        for (const auto& bar : period.bars) {
            const Rect run = ContextTimeline::runRect(bar.x0, bar.x1);
            ContextFillPainter::paint(painter_, QRectF(run.x, run.y, run.width, run.height),
                ContextFill { color, hatched, 1.0, 0.35, dim });
        }
    }
    for (const auto& mark : row.provisional) {
        const Rect run = ContextTimeline::runRect(mark.x0, mark.x1);
        ContextFillPainter::paint(painter_, QRectF(run.x, run.y, run.width, run.height), ProvisionalFill { color, dim });
    }
    // Earlier sessions' icons over later ones: draw the later ones first.
    std::vector<const DayContextLayout::Chip*> chips;
    for (const auto& period : row.periods) {
        for (const auto& chip : period.chips)
            chips.push_back(&chip);
    }
    for (auto chip = chips.rbegin(); chip != chips.rend(); ++chip) {
        const auto* entry = ContextTimeline::sessionIcon((*chip)->sessionID, layout);
        if (!entry)
            continue;
        const Rect square = ContextTimeline::iconRect(**chip);
        AppSiteIconWidget::paintWithShadow(painter_, QRectF(square.x, square.y, square.width, square.height),
            IconPicture::of(entry->item, layout.snapshot), dim, ColorToken::secondaryLabel,
            ContextTimeline::iconShadowOpacity, ContextTimeline::iconShadowRadius);
    }
}

void DayTimetablePainter::paintHeader()
{
    painter_.save();
    painter_.setClipRect(QRectF(nameWidth_, 0, visible_.width() - nameWidth_, top_));
    painter_.translate(nameWidth_ - offset_.x(), 0);
    painter_.fillRect(QRectF(0, 0, model_.timeAreaWidth(), top_), canvas());
    const auto now = model_.nowMarker();
    const double badgeWidth = now ? nowBadgeWidth(now->text) : 0;
    for (const auto& mark : model_.hourMarks()) {
        painter_.fillRect(QRectF(mark.x, DayTimetable::labelBandHeight, 1, top_ - 25), separator());
        if (!mark.label)
            continue;
        const double labelWidth = hourLabelWidth(*mark.label);
        if (model_.hourLabelFits(mark, labelWidth) && !model_.nowBadgeCovers(mark, labelWidth, badgeWidth))
            paintHourLabel(mark.x, *mark.label);
    }
    if (model_.showsEventLane()) {
        for (const auto& block : model_.eventBlocks()) {
            const Rect frame = block.frame();
            paintEventBlock(QRectF(DayTimetable::leadIn + frame.x, DayTimetable::labelBandHeight + frame.y, frame.width,
                                frame.height),
                *block.event, false);
        }
    }
    painter_.save();
    painter_.translate(DayTimetable::leadIn, model_.activityRowTop());
    ActivityRowPainter::paint(painter_, model_.activityRow());
    painter_.restore();
    if (now) {
        painter_.fillRect(QRectF(now->x, DayTimetable::labelBandHeight, 1, top_ - DayTimetable::labelBandHeight), nowRed());
        paintNowLabel(now->x, now->text);
    }
    painter_.fillRect(QRectF(0, top_ - 1, model_.timeAreaWidth(), 1), separator());
    painter_.restore();
}

double DayTimetablePainter::hourLabelWidth(const CalendarDates::HourLabelParts& parts)
{
    const QString hour = QString::fromStdString(parts.hour);
    const double markerWidth = parts.period
        ? QFontMetricsF(QtFonts::font(TextStyle::caption)).horizontalAdvance(QString::fromStdString(*parts.period)) + 2
        : 0;
    return QFontMetricsF(QtFonts::font(TextStyle::subheadline)).horizontalAdvance(hour) + markerWidth;
}

double DayTimetablePainter::nowBadgeWidth(const std::string& text)
{
    return QFontMetricsF(QtFonts::font(TextStyle::subheadlineSemibold)).horizontalAdvance(QString::fromStdString(text)) + 12;
}

void DayTimetablePainter::paintHourLabel(double x, const CalendarDates::HourLabelParts& parts)
{
    const QFont markerFont = QtFonts::font(TextStyle::caption);
    const QFont hourFont = QtFonts::font(TextStyle::subheadline);
    const QFontMetricsF markerMetrics(markerFont);
    const QFontMetricsF hourMetrics(hourFont);
    const QString hour = QString::fromStdString(parts.hour);
    const QString marker = parts.period ? QString::fromStdString(*parts.period) : QString();
    const double markerWidth = parts.period ? markerMetrics.horizontalAdvance(marker) + 2 : 0;
    const double width = hourLabelWidth(parts);
    const bool markerFirst = periodBeforeHour(model_.language());
    const double left = x - width / 2;
    const double baseline = 12 + hourMetrics.ascent() / 2 - hourMetrics.descent() / 2;
    double cursor = left;
    const auto drawMarker = [&] {
        if (!parts.period)
            return;
        painter_.setFont(markerFont);
        painter_.setPen(QtTheme::color(ColorToken::secondaryLabel, 0.6));
        painter_.drawText(QPointF(cursor, baseline), marker);
        cursor += markerWidth;
    };
    if (markerFirst)
        drawMarker();
    painter_.setFont(hourFont);
    painter_.setPen(QtTheme::color(ColorToken::secondaryLabel));
    painter_.drawText(QPointF(cursor + (markerFirst ? 0 : 0), baseline), hour);
    cursor += hourMetrics.horizontalAdvance(hour) + (markerFirst ? 0 : 2);
    if (!markerFirst)
        drawMarker();
}

void DayTimetablePainter::paintEventBlock(const QRectF& frame, const CalendarEvent& event, bool)
{
    if (frame.width() <= 0)
        return;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(frame, 5, 5);
    painter_.fillPath(box, canvas());
    painter_.fillPath(box, QColor(event.color.red, event.color.green, event.color.blue, static_cast<int>(0.18 * 255)));
    painter_.setClipPath(box);
    painter_.setFont(QtFonts::font(TextStyle::subheadlineSemibold));
    painter_.setPen(QtTheme::color(ColorToken::label));
    drawLine(painter_, frame.adjusted(6, 0, -6, 0), event.title);
    painter_.restore();
}

void DayTimetablePainter::paintNowLabel(double x, const std::string& text)
{
    const QFont font = QtFonts::font(TextStyle::subheadlineSemibold);
    const double width = nowBadgeWidth(text);
    const QRectF capsule(x - width / 2, 12 - 8.5, width, 17);
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    const double around = DayTimetable::nowBadgeRing;
    QPainterPath ring;
    ring.addRoundedRect(capsule.adjusted(-around, -around, around, around), 8.5 + around, 8.5 + around);
    painter_.fillPath(ring, canvas());
    QPainterPath fill;
    fill.addRoundedRect(capsule, 8.5, 8.5);
    painter_.fillPath(fill, nowRed());
    painter_.setFont(font);
    painter_.setPen(Qt::white);
    painter_.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
    painter_.restore();
}

void DayTimetablePainter::paintNameColumn()
{
    painter_.save();
    painter_.setClipRect(QRectF(0, top_, nameWidth_, visible_.height() - top_));
    painter_.translate(0, top_ - offset_.y());
    painter_.fillRect(QRectF(0, 0, nameWidth_, model_.rowsHeight()), canvas());
    for (const auto& header : model_.placement().headers)
        paintGroupHeader(header);
    for (const auto& placed : model_.placement().rows) {
        if (placed.y + ContextRowPlacement::rowHeight < offset_.y() || placed.y > offset_.y() + visible_.height())
            continue;
        paintNameRow(placed);
    }
    painter_.fillRect(QRectF(nameWidth_ - 1, 0, 1, model_.rowsHeight()), separator());
    painter_.restore();
}

ContextGroupHeaderLine DayTimetablePainter::headerLine(const DayTimetable& model, const ContextRowPlacement::Header& header)
{
    const QFont titleFont = QtFonts::font(header.isSubheader ? TextStyle::subheadline : TextStyle::subheadlineSemibold);
    ContextGroupHeaderLine::Widths widths;
    widths.title = QFontMetricsF(titleFont).horizontalAdvance(QString::fromStdString(header.title));
    widths.count = QFontMetricsF(QtFonts::font(TextStyle::subheadline)).horizontalAdvance(
        QString::fromStdString(header.countText(model.language())));
    if (header.sortGroup) {
        const ContextRowOrder order
            = *header.sortGroup == ContextRowGroup::closed ? model.closedRowOrder() : model.openRowOrder();
        widths.fullPicker
            = ContextSortPickerButton::fullWidth(contextRowOrderTitle(order, *header.sortGroup, model.language()));
        widths.compactPicker = ContextSortPickerButton::compactWidth();
    }
    return ContextGroupHeaderLine::make(header, model.nameColumnWidth(), widths);
}

// The title, the count and the chevron; the sort picker is a button of its own over the line.
void DayTimetablePainter::paintGroupHeader(const ContextRowPlacement::Header& header)
{
    const ContextGroupHeaderLine line = headerLine(model_, header);
    const QFont titleFont = QtFonts::font(header.isSubheader ? TextStyle::subheadline : TextStyle::subheadlineSemibold);
    const double baseline = line.baseline - QFontMetricsF(titleFont).descent();
    const QColor ink = QtTheme::color(ColorToken::secondaryLabel);
    painter_.setPen(ink);
    painter_.setFont(titleFont);
    painter_.drawText(QPointF(line.title.x, baseline), QString::fromStdString(header.title));
    if (line.chevron && header.isExpanded) {
        const QRectF chevron(line.chevron->x, baseline - 9, line.chevron->width, line.chevron->width);
        paintSymbol(painter_, *header.isExpanded ? "chevron.down" : "chevron.right", chevron, ink);
    }
    painter_.setFont(QtFonts::font(TextStyle::subheadline));
    painter_.drawText(QPointF(line.count.x, baseline), QString::fromStdString(header.countText(model_.language())));
}

void DayTimetablePainter::paintNameRow(const ContextRowPlacement::PlacedRow& placed)
{
    const auto& layout = model_.layout();
    const std::int64_t id = placed.row.contextID;
    const double dim = ContextTimeline::rowDim(id, dragging_);
    const bool selected = model_.selection() == ContextSelection::context(id);
    const auto recordEntry = layout.snapshot.contexts.find(id);
    const ContextRecord* record = recordEntry == layout.snapshot.contexts.end() ? nullptr : &recordEntry->second;
    const std::optional<ProjectRecord> project
        = record && record->projectID && projects_ ? projects_(*record->projectID) : std::nullopt;
    std::optional<ProjectBadge> badge;
    if (project)
        badge = ProjectBadge { *project, true, dim, true };
    const auto frames = ContextNameRow::make(placed.y, nameWidth_,
        badge ? std::optional(badge->size(nameWidth_).height()) : std::nullopt);
    const auto qtRect = [](const Rect& rect) { return QRectF(rect.x, rect.y, rect.width, rect.height); };
    const QRectF button = qtRect(frames.button);

    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(button, 5, 5);
    painter_.setClipPath(rounded, Qt::IntersectClip);
    ContextFillPainter::paint(painter_, button,
        ContextFill { SystemColors::contextColor(ContextTimeline::colorIndex(id, layout)),
            ContextTimeline::isUnproductive(id, layout), 0.3, 0.12, dim });

    const QRectF content = qtRect(frames.content);
    const double lineTop = frames.firstLine.y;
    const auto environment = model_.environments().find(id);
    if (environment != model_.environments().end())
        AppSiteIconWidget::paint(painter_, QRectF(content.x(), lineTop, 16, 16), IconPicture::of(environment->second), dim,
            ColorToken::secondaryLabel);
    const ContextNameLine line = nameLine(model_, placed);
    ContextMarks::paint(painter_, line, dim, QtTheme::color(ColorToken::secondaryLabel));
    const QFont font = nameFont(selected);
    painter_.setFont(font);
    painter_.setPen(QtTheme::color(ColorToken::label, dim));
    const QString name = QFontMetricsF(font).elidedText(
        QString::fromStdString(record ? record->name : std::string()), Qt::ElideRight, line.nameRoom);
    painter_.drawText(QRectF(line.name.x, line.name.y, line.nameRoom, line.name.height),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);

    if (badge)
        badge->paint(painter_, QPointF(frames.projectLine->x, frames.projectLine->y), frames.projectLine->width);
    if (record && !record->latest.empty()) {
        const QFont body = QtFonts::font(TextStyle::body);
        painter_.setFont(body);
        painter_.setPen(QtTheme::color(ColorToken::secondaryLabel, dim));
        const QFontMetricsF metrics(body);
        const int lines = frames.latestLines;
        double y = frames.latestTop;
        const QString latest = QStringLiteral("\u2192 ") + QString::fromStdString(record->latest);
        // Wrap onto at most `lines` lines, the last one cut at the end.
        QString rest = latest.simplified();
        for (int line = 0; line < lines && !rest.isEmpty() && y + metrics.height() <= button.bottom(); ++line) {
            QString text = rest;
            if (line + 1 < lines && metrics.horizontalAdvance(rest) > content.width()) {
                int cut = rest.size();
                while (cut > 0 && metrics.horizontalAdvance(rest.left(cut)) > content.width())
                    cut = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
                if (cut <= 0)
                    cut = static_cast<int>(metrics.elidedText(rest, Qt::ElideNone, content.width()).size());
                text = rest.left(std::max(cut, 1));
                rest = rest.mid(text.size()).trimmed();
            } else {
                rest.clear();
            }
            painter_.drawText(QRectF(content.x(), y, content.width(), metrics.height()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, metrics.elidedText(text, Qt::ElideRight, content.width()));
            y += metrics.height();
        }
    }
    painter_.restore();
}

QFont DayTimetablePainter::nameFont(bool selected)
{
    return QtFonts::font(selected ? TextStyle::headlineSemibold : TextStyle::headline);
}

ContextNameLine DayTimetablePainter::nameLine(const DayTimetable& model, const ContextRowPlacement::PlacedRow& placed)
{
    const auto& layout = model.layout();
    const std::int64_t id = placed.row.contextID;
    const auto entry = layout.snapshot.contexts.find(id);
    const ContextRecord* record = entry == layout.snapshot.contexts.end() ? nullptr : &entry->second;
    // The first line less the app's icon before the marks and the name.
    const Rect first = ContextNameRow::make(placed.y, model.nameColumnWidth(), std::nullopt).firstLine;
    constexpr double icon = 16 + 4;
    return ContextMarks::line({ first.x + icon, first.y, first.width - icon, first.height },
        { .detected = record && record->hasDetectedName(),
            .pinned = record && record->isPinned,
            .flagged = layout.snapshot.contextFlags.contains(id) },
        { .markSize = 11, .flagSize = ContextMarks::flagSize, .spacing = 4 },
        QString::fromStdString(record ? record->name : std::string()),
        nameFont(model.selection() == ContextSelection::context(id)));
}

void DayTimetablePainter::paintCorner()
{
    painter_.fillRect(QRectF(0, 0, nameWidth_, top_), canvas());
    painter_.fillRect(QRectF(nameWidth_ - 1, 0, 1, top_ - 1), separator());
    painter_.fillRect(QRectF(0, top_ - 1, nameWidth_, 1), separator());
}

} // namespace quorvel

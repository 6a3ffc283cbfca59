#include "SharedUI/Contexts/ContextMarks.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel::ContextMarks {

namespace {

void paintSymbol(QPainter& painter, QPointF topLeft, std::string_view name, double size, double dim, const QColor& ink)
{
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const int side = static_cast<int>(std::lround(size * scale));
    QImage image = SymbolIcons::image(name, side, ink);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(scale);
    painter.save();
    painter.setOpacity(painter.opacity() * dim);
    painter.drawImage(topLeft, image);
    painter.restore();
}

} // namespace

std::string_view symbol(ContextMarkKind kind)
{
    return kind == ContextMarkKind::pinned ? "pin.fill" : "sparkles";
}

std::string accessibilityLabel(ContextMarkKind kind, AppLanguage::Resolved language)
{
    return localizedString(kind == ContextMarkKind::pinned ? "contextMarkPinned" : "contextMarkDetected", language);
}

std::string help(ContextMarkKind kind, AppLanguage::Resolved language)
{
    if (kind == ContextMarkKind::detected)
        return accessibilityLabel(kind, language);
    return accessibilityLabel(kind, language) + "\n" + localizedString("pinnedMeaning", language);
}

std::string flagHelp(AppLanguage::Resolved language)
{
    return localizedString("flag", language);
}

void paint(QPainter& painter, QPointF topLeft, ContextMarkKind kind, double size, double dim, const QColor& ink)
{
    paintSymbol(painter, topLeft, symbol(kind), size, dim, ink);
}

void paintFlag(QPainter& painter, QPointF topLeft, double dim)
{
    const Rgba orange = SystemColors::color(SystemColor::orange);
    paintSymbol(painter, topLeft, "flag.fill", flagSize, dim, QColor(orange.red, orange.green, orange.blue));
}

void paint(QPainter& painter, const ContextNameLine& line, double dim, const QColor& ink)
{
    for (const auto& [mark, frame] : line.marks) {
        const QPointF topLeft(frame.x, frame.y);
        if (mark == ContextNameLine::Mark::flag)
            paintFlag(painter, topLeft, dim);
        else
            paint(painter, topLeft, mark == ContextNameLine::Mark::pinned ? ContextMarkKind::pinned : ContextMarkKind::detected,
                frame.width, dim, ink);
    }
}

ContextNameLine line(Rect frame, ContextNameLine::Marks marks, ContextNameLine::Style style, const QString& name,
    const QFont& font)
{
    const QFontMetricsF metrics(font);
    return ContextNameLine::make(frame, marks, style,
        [&](double room) { return metrics.horizontalAdvance(metrics.elidedText(name, Qt::ElideRight, room)); });
}

void showHelp(ContextNameLine::Mark mark, AppLanguage::Resolved language, QPoint globalPoint, QWidget* widget)
{
    // As plain text: its line break is kept, and nothing in it is taken for markup.
    QToolTip::showText(globalPoint, Qt::convertFromPlainText(QString::fromStdString(ContextNameLine::help(mark, language))), widget);
}

} // namespace quorvel::ContextMarks

#include "SharedUI/Widgets/OneLineLabel.hpp"

#include <cmath>
#include <vector>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/TabularDigits.hpp"

namespace quorvel {

namespace {

// The text cut in its middle, keeping as much of both ends as the width holds: a character at a
// time, on the side that shows less (Qt's own cut takes them in pairs and can leave the room of
// two characters empty).
QString middleCut(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= width)
        return text;
    std::vector<qsizetype> breaks; // between characters as the reader sees them, both ends included
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        breaks.push_back(at);
    const QString ellipsis(QChar(0x2026));
    const auto shown = [&](std::size_t head, std::size_t tail) {
        return text.left(breaks[head]) + ellipsis + text.mid(breaks[tail]);
    };
    std::size_t head = 0; // the text up to breaks[head] shows before the ellipsis
    std::size_t tail = breaks.size() - 1; // and from breaks[tail] on after it
    for (bool grown = true; grown;) {
        grown = false;
        const bool headFirst
            = metrics.horizontalAdvance(text.left(breaks[head])) <= metrics.horizontalAdvance(text.mid(breaks[tail]));
        for (const bool onHead : { headFirst, !headFirst }) {
            const std::size_t nextHead = onHead ? head + 1 : head;
            const std::size_t nextTail = onHead ? tail : tail - 1;
            if (nextHead < nextTail && metrics.horizontalAdvance(shown(nextHead, nextTail)) <= width) {
                head = nextHead;
                tail = nextTail;
                grown = true;
                break;
            }
        }
    }
    return shown(head, tail);
}

} // namespace

OneLineLabel::OneLineLabel(std::string text, TextStyle style, ColorToken color, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , style_(style)
    , color_(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void OneLineLabel::setText(std::string text)
{
    text_ = std::move(text);
    updateGeometry();
    update();
}

QSize OneLineLabel::sizeHint() const
{
    const QFont font = QtFonts::font(style_);
    const QFontMetricsF metrics(font);
    const QString text = QString::fromStdString(text_);
    const double width = hasTabularDigits_ ? TabularDigits::width(text, font) : metrics.horizontalAdvance(text);
    const QMargins margins = contentsMargins();
    return { static_cast<int>(std::ceil(width)) + margins.left() + margins.right(),
        static_cast<int>(std::ceil(metrics.height())) + margins.top() + margins.bottom() };
}

void OneLineLabel::setElideMode(Qt::TextElideMode mode)
{
    elideMode_ = mode;
    update();
}

void OneLineLabel::setTabularDigits(bool isTabular)
{
    hasTabularDigits_ = isTabular;
    updateGeometry();
    update();
}

void OneLineLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont shown = QtFonts::font(style_);
    const QRect area = contentsRect();
    const QString text = QString::fromStdString(text_);
    painter.setFont(shown);
    painter.setPen(QtTheme::color(color_));
    // A text that does not fit is cut as any other.
    if (hasTabularDigits_ && TabularDigits::width(text, shown) <= area.width()) {
        TabularDigits::draw(painter, area, Qt::AlignLeft, text);
        return;
    }
    const QFontMetricsF metrics(shown);
    const auto width = static_cast<qreal>(area.width());
    const QString elided
        = elideMode_ == Qt::ElideMiddle ? middleCut(text, metrics, width) : metrics.elidedText(text, elideMode_, width);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
}

} // namespace quorvel

#include "SharedUI/Theme/TabularDigits.hpp"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

namespace quorvel {
namespace {

bool isDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

double digitWidth(const QFontMetricsF& metrics)
{
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

// Calls `digit` for each digit and `other` for each run of other characters, in order.
template <class Digit, class Other> void eachPart(const QString& text, Digit digit, Other other)
{
    qsizetype start = 0;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !isDigit(text[index]))
            continue;
        if (index > start)
            other(text.mid(start, index - start));
        if (index < text.size())
            digit(text[index]);
        start = index + 1;
    }
}

} // namespace

double TabularDigits::width(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const double cell = digitWidth(metrics);
    double total = 0;
    eachPart(text, [&](QChar) { total += cell; }, [&](const QString& run) { total += metrics.horizontalAdvance(run); });
    return total;
}

void TabularDigits::draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text)
{
    const QFontMetricsF metrics(painter.font());
    const double cell = digitWidth(metrics);
    const double total = width(text, painter.font());
    double x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - total;
    else if (alignment & Qt::AlignHCenter)
        x = box.center().x() - total / 2;
    const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    eachPart(
        text,
        [&](QChar digit) {
            painter.drawText(QPointF(x + (cell - metrics.horizontalAdvance(digit)) / 2, baseline), QString(digit));
            x += cell;
        },
        [&](const QString& run) {
            painter.drawText(QPointF(x, baseline), run);
            x += metrics.horizontalAdvance(run);
        });
}

} // namespace quorvel

#include "SharedUI/Widgets/OneLineLabel.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/TabularDigits.hpp"

namespace quorvel {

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
    const QString elided = QFontMetricsF(shown).elidedText(text, elideMode_, static_cast<qreal>(area.width()));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
}

} // namespace quorvel

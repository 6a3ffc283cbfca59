#include "SharedUI/Widgets/OneLineLabel.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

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
    const QFontMetricsF metrics(QtFonts::font(style_));
    const QMargins margins = contentsMargins();
    return { static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromStdString(text_)))) + margins.left()
            + margins.right(),
        static_cast<int>(std::ceil(metrics.height())) + margins.top() + margins.bottom() };
}

void OneLineLabel::setElideMode(Qt::TextElideMode mode)
{
    elideMode_ = mode;
    update();
}

void OneLineLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont shown = QtFonts::font(style_);
    const QRect area = contentsRect();
    const QString elided
        = QFontMetricsF(shown).elidedText(QString::fromStdString(text_), elideMode_, static_cast<qreal>(area.width()));
    painter.setFont(shown);
    painter.setPen(QtTheme::color(color_));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
}

} // namespace quorvel

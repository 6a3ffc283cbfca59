#include "SharedUI/Charts/StatsProductivityToggleButton.hpp"

#include <cmath>

#include <QPainter>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Charts/OpenCloseText.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

StatsProductivityToggleButton::StatsProductivityToggleButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void StatsProductivityToggleButton::setToggle(StatsProductivityToggles::Toggle toggle)
{
    toggle_ = std::move(toggle);
    setText(QString::fromStdString(toggle_.text));
    setChecked(toggle_.isOn);
    const Rect& frame = toggle_.frame;
    const int left = static_cast<int>(std::floor(frame.x));
    const int top = static_cast<int>(std::floor(frame.y));
    setGeometry(left, top, static_cast<int>(std::ceil(frame.maxX())) - left, static_cast<int>(std::ceil(frame.maxY())) - top);
    update();
}

QSize StatsProductivityToggleButton::sizeHint() const
{
    return { static_cast<int>(std::ceil(toggle_.frame.width)), static_cast<int>(std::ceil(toggle_.frame.height)) };
}

QRectF StatsProductivityToggleButton::capsule() const
{
    return ChartPainter::qtRect(toggle_.frame).translated(-QPointF(pos()));
}

bool StatsProductivityToggleButton::hitButton(const QPoint& position) const
{
    return capsule().contains(QPointF(position));
}

void StatsProductivityToggleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(QtFonts::font(TextStyle::caption));
    painter.translate(-QPointF(pos())); // the toggle's geometry is in the parent's coordinates
    const QRectF frame = ChartPainter::qtRect(toggle_.frame);
    const double radius = frame.height() / 2;
    if (toggle_.isOn) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QtTheme::color(ColorToken::neutralFill));
    } else {
        painter.setPen(QPen(QtTheme::color(ColorToken::separator), 0.5));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRoundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    const QColor color = QtTheme::color(OpenCloseText::strongColor(toggle_.productivity));
    painter.setPen(QPen(color, 1));
    painter.setBrush(toggle_.isOn ? QBrush(color) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(ChartPainter::qtRect(toggle_.square).adjusted(0.5, 0.5, -0.5, -0.5),
        StatsProductivityToggles::squareRadius, StatsProductivityToggles::squareRadius);
    painter.setPen(QtTheme::color(toggle_.isOn ? ColorToken::label : ColorToken::secondaryLabel));
    painter.drawText(ChartPainter::qtRect(toggle_.title), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QString::fromStdString(toggle_.text));
}

} // namespace quorvel

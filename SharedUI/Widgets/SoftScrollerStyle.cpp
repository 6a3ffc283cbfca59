#include "SharedUI/Widgets/SoftScrollerStyle.hpp"

#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/SoftScroller.hpp"

namespace quorvel {

SoftScrollerStyle::SoftScrollerStyle()
    : QProxyStyle(QStyleFactory::create("Fusion"))
{
}

void SoftScrollerStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_Hover); // the knob follows the pointer
}

void SoftScrollerStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == PE_PanelScrollAreaCorner) {
        painter->fillRect(option->rect, QtTheme::color(ColorToken::windowBackground));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SoftScrollerStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // No track, no arrows: only the knob.
    const QRectF knob = subControlRect(control, option, SC_ScrollBarSlider, widget);
    if (knob.isEmpty())
        return;
    const bool onKnob = slider->activeSubControls.testFlag(SC_ScrollBarSlider);
    const bool hovered = onKnob && slider->state.testFlag(State_MouseOver);
    const bool dragging = onKnob && slider->state.testFlag(State_Sunken);
    const double radius = SoftScroller::cornerRadius({ knob.x(), knob.y(), knob.width(), knob.height() });
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QtTheme::color(SoftScroller::knobColor(hovered, dragging)));
    painter->drawRoundedRect(knob, radius, radius);
    painter->restore();
}

} // namespace quorvel

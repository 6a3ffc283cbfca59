#include "SharedUI/ApplicationStyle.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusFrame>
#include <QPainter>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include "SharedUI/Menus/DestructiveMenuItems.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/FocusEffects.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"
#include "SharedUI/Widgets/ScrollHoverFollower.hpp"
#include "SharedUI/Widgets/SoftScroller.hpp"

namespace quorvel {

namespace {

    constexpr QStyle::State focusStates = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;

    bool drawsFocus(const QStyleOption* option, const QWidget* widget)
    {
        return option && (option->state & focusStates) && FocusEffects::areOff(widget);
    }

    // Draws with a copy of the option, of its own type, that has no focus in its state.
    template <typename Option, typename Draw>
    void drawUnfocused(const Option& option, const Draw& draw)
    {
        Option unfocused = option;
        unfocused.state &= ~focusStates;
        draw(&unfocused);
    }

    // The same for the kinds of option that a focused control is drawn with (fields, buttons,
    // check boxes); any other as it is.
    template <typename Draw>
    void drawUnfocusedControl(const QStyleOption* option, const Draw& draw)
    {
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
            drawUnfocused(*frame, draw);
        else if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
            drawUnfocused(*button, draw);
        else if (option->type == QStyleOption::SO_Default)
            drawUnfocused(*option, draw);
        else
            draw(option);
    }

} // namespace

ApplicationStyle::ApplicationStyle()
    : QProxyStyle(QStyleFactory::create("Fusion"))
{
}

void ApplicationStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        bar->setAttribute(Qt::WA_Hover); // the knob follows the pointer
        ScrollHoverFollower::follow(*bar); // also one that stays put while the bar moves
    }
    if (widget) {
        FocusEffects::polish(*widget);
        NonTextControls::polish(*widget);
    }
}

void ApplicationStyle::polish(QApplication* application)
{
    QProxyStyle::polish(application);
    application->installEventFilter(&focusMark_);
}

void ApplicationStyle::unpolish(QApplication* application)
{
    application->removeEventFilter(&focusMark_);
    QProxyStyle::unpolish(application);
}

int ApplicationStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if ((metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) && qobject_cast<const QFocusFrame*>(widget))
        return FocusMark::margin;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int ApplicationStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_FocusFrame_AboveWidget && qobject_cast<const QFocusFrame*>(widget))
        return true;
    if (hint == SH_Button_FocusPolicy)
        return NonTextControls::focusPolicy;
    // Cancel, then the answer: the default button of an alert at the right, as in every sheet.
    if (hint == SH_DialogButtonLayout)
        return QDialogButtonBox::GnomeLayout;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ApplicationStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == PE_PanelScrollAreaCorner) {
        painter->fillRect(option->rect, QtTheme::color(ColorToken::windowBackground));
        return;
    }
    if (drawsFocus(option, widget)) {
        if (element == PE_FrameFocusRect)
            return;
        drawUnfocusedControl(option, [&](const QStyleOption* unfocused) {
            QProxyStyle::drawPrimitive(element, unfocused, painter, widget);
        });
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ApplicationStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // A header's title reaches its label without the header's elide mode, so a title longer than
    // its section would be drawn whole and clipped (a trailing-aligned one showing only its end):
    // cut it here as the header asks.
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element == CE_HeaderLabel && header && !qstyleoption_cast<const QStyleOptionHeaderV2*>(option)) {
        const auto* view = qobject_cast<const QHeaderView*>(widget);
        QStyleOptionHeader cut = *header;
        cut.text = header->fontMetrics.elidedText(
            header->text, view ? view->textElideMode() : Qt::ElideRight, header->rect.width());
        QProxyStyle::drawControl(element, &cut, painter, widget);
        return;
    }
    if (const auto* frame = qobject_cast<const QFocusFrame*>(widget); element == CE_FocusFrame && frame) {
        if (const QWidget* control = frame->widget())
            FocusMark::paint(*painter, option->rect, FocusMark::strengthFor(*control), FocusMark::cornerRadius(*control));
        return;
    }
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); element == CE_MenuItem && item) {
        if (const auto destructive = DestructiveMenuItems::recoloured(*item, widget)) {
            QProxyStyle::drawControl(element, &*destructive, painter, widget);
            return;
        }
    }
    if (drawsFocus(option, widget)) {
        drawUnfocusedControl(option, [&](const QStyleOption* unfocused) {
            QProxyStyle::drawControl(element, unfocused, painter, widget);
        });
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ApplicationStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (drawsFocus(option, widget)) {
        const auto draw = [&](const QStyleOptionComplex* unfocused) {
            QProxyStyle::drawComplexControl(control, unfocused, painter, widget);
        };
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return drawUnfocused(*combo, draw);
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            return drawUnfocused(*spin, draw);
    }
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

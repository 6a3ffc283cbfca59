#pragma once

#include <QProxyStyle>

namespace quorvel {

// The application style: the platform's, with the soft scroll bar in either appearance, the corner
// between a scroll area's two bars in the appearance's window background, no keyboard focus
// drawn in an area that switched focus effects off (FocusEffects), header titles cut as their
// header's elide mode asks, and the focus policy of the controls that take no text
// (NonTextControls). Install once with QApplication::setStyle.
class SoftScrollerStyle : public QProxyStyle {
public:
    SoftScrollerStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    using QProxyStyle::polish;
};

} // namespace quorvel

#pragma once

#include <QProxyStyle>

#include "SharedUI/Widgets/FocusMark.hpp"

namespace quorvel {

// The application style both programs install once with QApplication::setStyle: the platform's,
// with the soft scroll bar in either appearance, the corner between a scroll area's two bars in the
// appearance's window background, no keyboard focus drawn by the platform in an area that switched
// focus effects off (FocusEffects), the app's own mark on the control that took the keyboard by Tab
// where the platform draws none (FocusMark), header titles cut as their header's elide mode asks,
// destructive menu entries in their colour (DestructiveMenuItems), the focus policy of the
// controls that take no text (NonTextControls), and an alert's buttons in the order of the sheets'
// (the one that answers yes last, at the right, whatever the desktop's own order).
class ApplicationStyle : public QProxyStyle {
public:
    ApplicationStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

private:
    FocusMark::Follower focusMark_;
};

} // namespace quorvel

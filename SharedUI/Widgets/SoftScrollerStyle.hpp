#pragma once

#include <QProxyStyle>

namespace quorvel {

// The application style: the platform's, with the soft scroll bar drawn while the light
// appearance is in effect. Install once with QApplication::setStyle.
class SoftScrollerStyle : public QProxyStyle {
public:
    SoftScrollerStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};

} // namespace quorvel

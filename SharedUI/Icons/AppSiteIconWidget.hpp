#pragma once

#include <QRectF>
#include <QWidget>

#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Icons/IconPicture.hpp"

namespace quorvel {

// Draws an app, site or context icon in a square: the picture fitted with its aspect kept, or
// the globe in the secondary ink (the inspector's ink inside the inspector) while a site has
// none, at the given opacity.
class AppSiteIconWidget : public QWidget {
public:
    AppSiteIconWidget(IconPicture picture, int side, QWidget* parent = nullptr);

    void setPicture(IconPicture picture);
    void setDim(double opacity);
    void setInk(ColorToken ink);

    QSize sizeHint() const override { return { side_, side_ }; }

    // Paints a picture into a square of another widget, as this widget paints its own.
    static void paint(QPainter& painter, const QRectF& square, const IconPicture& picture, double dim, ColorToken ink);
    // The same over a soft black shadow of `shadowOpacity` (times `dim`) that reaches `shadowRadius`
    // points around the picture.
    static void paintWithShadow(QPainter& painter, const QRectF& square, const IconPicture& picture, double dim,
        ColorToken ink, double shadowOpacity, double shadowRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconPicture picture_;
    int side_;
    double dim_ = 1;
    ColorToken ink_ = ColorToken::secondaryLabel;
};

} // namespace quorvel

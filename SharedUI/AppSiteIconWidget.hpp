#pragma once

#include <QWidget>

#include "SharedUI/ColorTable.hpp"
#include "SharedUI/IconPicture.hpp"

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconPicture picture_;
    int side_;
    double dim_ = 1;
    ColorToken ink_ = ColorToken::secondaryLabel;
};

} // namespace quorvel

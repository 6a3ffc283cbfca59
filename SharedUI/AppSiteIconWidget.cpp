#include "SharedUI/AppSiteIconWidget.hpp"

#include <cmath>

#include <QPainter>

#include "SharedUI/IconImages.hpp"
#include "SharedUI/QtTheme.hpp"
#include "SharedUI/SymbolIcons.hpp"

namespace quorvel {

AppSiteIconWidget::AppSiteIconWidget(IconPicture picture, int side, QWidget* parent)
    : QWidget(parent)
    , picture_(std::move(picture))
    , side_(side)
{
    setFixedSize(side_, side_);
}

void AppSiteIconWidget::setPicture(IconPicture picture)
{
    picture_ = std::move(picture);
    update();
}

void AppSiteIconWidget::setDim(double opacity)
{
    dim_ = opacity;
    update();
}

void AppSiteIconWidget::setInk(ColorToken ink)
{
    ink_ = ink;
    update();
}

void AppSiteIconWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(dim_);
    const double frame = side_ * picture_.scale;
    const QRectF square((side_ - frame) / 2, (side_ - frame) / 2, frame, frame);

    std::optional<QImage> image;
    if (picture_.kind == IconPicture::Kind::site)
        image = IconImages::siteIcon(picture_.hostID, picture_.data);
    else
        image = IconImages::appIcon(picture_.bundleID);
    if (!image || image->isNull()) {
        const int symbolSide = static_cast<int>(std::lround(frame));
        const QImage globe = SymbolIcons::image("globe", symbolSide, QtTheme::color(ink_));
        painter.drawImage(QPointF((side_ - symbolSide) / 2.0, (side_ - symbolSide) / 2.0), globe);
        return;
    }
    // Fit inside the square, keeping the aspect.
    QSizeF fitted = image->size();
    fitted.scale(square.size(), Qt::KeepAspectRatio);
    const QRectF target(square.center().x() - fitted.width() / 2, square.center().y() - fitted.height() / 2, fitted.width(), fitted.height());
    painter.drawImage(target, *image);
}

} // namespace quorvel

#include "SharedUI/Icons/AppSiteIconWidget.hpp"

#include <cmath>

#include <QPainter>

#include "SharedUI/Icons/IconImages.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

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
    paint(painter, QRectF(0, 0, side_, side_), picture_, dim_, ink_);
}

void AppSiteIconWidget::paint(QPainter& painter, const QRectF& bounds, const IconPicture& picture, double dim, ColorToken ink)
{
    paintWithShadow(painter, bounds, picture, dim, ink, 0, 0);
}

void AppSiteIconWidget::paintWithShadow(QPainter& painter, const QRectF& bounds, const IconPicture& picture, double dim,
    ColorToken ink, double shadowOpacity, double shadowRadius)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * dim);
    const double side = bounds.width();
    const double frame = side * picture.scale;
    const QRectF square(bounds.x() + (side - frame) / 2, bounds.y() + (side - frame) / 2, frame, frame);

    std::optional<QImage> image;
    if (picture.kind == IconPicture::Kind::site)
        image = IconImages::siteIcon(picture.hostID, picture.data);
    else
        image = IconImages::appIcon(picture.bundleID);
    if (!image || image->isNull()) {
        const int symbolSide = static_cast<int>(std::lround(frame));
        const QImage globe = SymbolIcons::image("globe", symbolSide, QtTheme::color(ink));
        painter.drawImage(QPointF(bounds.x() + (side - symbolSide) / 2.0, bounds.y() + (side - symbolSide) / 2.0), globe);
        painter.restore();
        return;
    }
    // Fit inside the square, keeping the aspect.
    QSizeF fitted = image->size();
    fitted.scale(square.size(), Qt::KeepAspectRatio);
    const QRectF target(square.center().x() - fitted.width() / 2, square.center().y() - fitted.height() / 2, fitted.width(), fitted.height());
    if (shadowOpacity > 0) {
        // The picture's shape in black, a little larger all round.
        QImage shadow = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter shape(&shadow);
        shape.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shape.fillRect(shadow.rect(), Qt::black);
        shape.end();
        painter.save();
        painter.setOpacity(painter.opacity() * shadowOpacity);
        painter.drawImage(target.adjusted(-shadowRadius, -shadowRadius, shadowRadius, shadowRadius), shadow);
        painter.restore();
    }
    painter.drawImage(target, *image);
    painter.restore();
}

} // namespace quorvel

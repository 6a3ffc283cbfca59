#include "Quorvel/Account/SignIn/QRCodeImage.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace quorvel {

QRCodeImage::QRCodeImage(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QRCodeImage::setText(const std::string& text)
{
    if (text == text_ && (matrix_ || text.empty()))
        return;
    text_ = text;
    matrix_ = text.empty() ? std::nullopt : encodeQRCode(text);
    update();
}

void QRCodeImage::draw(QPainter& painter, const QRectF& area, const QRCodeMatrix& matrix)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath plate;
    plate.addRoundedRect(area, cornerRadius, cornerRadius);
    painter.fillPath(plate, Qt::white);

    const QRectF inner = area.adjusted(padding, padding, -padding, -padding);
    const double device = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Whole device pixels per module, so every module has the same crisp size.
    const double available = std::min(inner.width(), inner.height()) * device;
    const int pixels = std::max(1, static_cast<int>(std::floor(available / static_cast<double>(matrix.size))));
    const double module = pixels / device;
    const double side = module * static_cast<double>(matrix.size);
    const QPointF origin(std::round((inner.center().x() - side / 2) * device) / device,
        std::round((inner.center().y() - side / 2) * device) / device);

    painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t row = 0; row < matrix.size; ++row)
        for (std::size_t column = 0; column < matrix.size; ++column)
            if (matrix.isDark(row, column))
                painter.fillRect(QRectF(origin.x() + module * static_cast<double>(column),
                                     origin.y() + module * static_cast<double>(row), module, module),
                    Qt::black);
    painter.restore();
}

void QRCodeImage::paintEvent(QPaintEvent*)
{
    if (!matrix_)
        return;
    QPainter painter(this);
    draw(painter, QRectF(rect()), *matrix_);
}

} // namespace quorvel

#pragma once

#include <optional>
#include <string>

#include <QWidget>

#include "Platform/Media/QRCodeEncoder.hpp"

namespace quorvel {

// A QR code of a text on a white rounded plate: the modules scaled by whole pixels, never
// smoothed, centred inside 10 points of padding. Without a code (an empty text, one too long)
// nothing is drawn.
class QRCodeImage : public QWidget {
public:
    static constexpr int padding = 10;
    static constexpr int cornerRadius = 8;

    explicit QRCodeImage(QWidget* parent = nullptr);

    void setText(const std::string& text);
    const std::optional<QRCodeMatrix>& matrix() const { return matrix_; }

    // Draws `matrix` into `area`: the plate fills it, the modules the largest whole-pixel square
    // inside the padding.
    static void draw(QPainter& painter, const QRectF& area, const QRCodeMatrix& matrix);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_;
    std::optional<QRCodeMatrix> matrix_;
};

} // namespace quorvel

#pragma once

#include <QWidget>

#include "SharedUI/Theme/ColorTable.hpp"

class QPainter;
class QRectF;

namespace quorvel {

// The mark of work under way: an open ring in the secondary ink (or another, over a coloured
// button), at one of two sizes.
class ActivityIndicatorWidget : public QWidget {
public:
    enum class Size { mini, small }; // 10 and 16 points

    explicit ActivityIndicatorWidget(Size size, QWidget* parent = nullptr, ColorToken ink = ColorToken::secondaryLabel);

    static int side(Size size) { return size == Size::mini ? 10 : 16; }
    // Draws the ring into `box` (for lists that draw their rows).
    static void paint(QPainter& painter, const QRectF& box, ColorToken ink = ColorToken::secondaryLabel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorToken ink_;
};

} // namespace quorvel

#pragma once

#include <string>

#include <QColor>
#include <QImage>

class QPainter;
class QPointF;

namespace quorvel {

// The small tile of a settings tab: a rounded square in the tab's colour with a soft top light, a
// rim and a drop shadow, and the tab's symbol in white, placed on whole device pixels. The tile
// looks the same in light and dark. It lays out at `size` x `size` points; the shadow draws up to
// `padding()` points beyond that.
class SettingsIconTile {
public:
    SettingsIconTile(std::string symbol, QColor tint, double size);

    // Points the shadow may reach beyond each edge of the tile.
    int padding() const;
    // The tile with its padding, `size + 2 * padding()` points square, for a display scale.
    QImage image(double scale) const;
    // Draws the tile with its top-left corner at `topLeft`; the shadow spills into the padding.
    void draw(QPainter& painter, const QPointF& topLeft, double scale) const;

private:
    std::string symbol_;
    QColor tint_;
    double size_;
};

} // namespace quorvel

#pragma once

#include <optional>
#include <string>

#include <QPixmap>
#include <QPointF>
#include <QSizeF>

#include "ContextCore/Records/ProjectRecord.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

class QPainter;

namespace quorvel {

// The label that follows the pointer while a context's name is dragged over the timetable: a
// swatch of the context's colour (striped for an unproductive context), its name, and its
// project's compact badge when it has one, on a 28-point rounded box of the surface colour edged
// with the separator.
struct ContextDragPreview {
    static constexpr double height = 28;
    static constexpr double horizontalPadding = 10;
    static constexpr double spacing = 6;
    static constexpr double swatchSide = 10;
    static constexpr double swatchRadius = 3;
    static constexpr double cornerRadius = 8;

    std::string name;
    std::optional<ProjectRecord> project;
    Rgba color;
    bool isUnproductive = false;

    QSizeF size() const;
    void paint(QPainter& painter) const;
    // The label drawn for a screen of that scale, for the drag to show.
    QPixmap picture(qreal scale) const;
};

} // namespace quorvel

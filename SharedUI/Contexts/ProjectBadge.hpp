#pragma once

#include <string_view>

#include <QPointF>
#include <QSizeF>

#include "ContextCore/Records/ProjectRecord.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

class QPainter;

namespace quorvel {

// A project as a coloured capsule: its symbol and, when asked, its name (one line, cut at the
// end), in dark text on yellow, mint and cyan and white on the other colours; unknown colours
// are blue and unknown symbols the folder. `dim` is the whole badge's opacity.
struct ProjectBadge {
    static constexpr double spacing = 4;
    static constexpr double verticalPadding = 2;
    static constexpr TextStyle nameStyle = TextStyle::captionSemibold;

    ProjectRecord project;
    bool isCompact = true;
    double dim = 1;
    bool showsName = true;

    std::string_view symbol() const;
    double symbolSize() const { return isCompact ? 8 : 9; }
    double horizontalPadding() const { return isCompact ? 4 : 6; }
    Rgba fill() const;
    Rgba ink() const;

    // Its natural size, or narrower (the name cut) when `maximumWidth` is smaller.
    QSizeF size(double maximumWidth) const;
    void paint(QPainter& painter, QPointF topLeft, double maximumWidth) const;
};

} // namespace quorvel

#pragma once

#include <optional>

#include "Foundation/Geometry.hpp"

namespace quorvel {

// Where a row of the timetable's pinned name column draws its parts, in content coordinates: the
// tinted button over the row's band, and inside it the first line (icon, marks and name), the
// project's compact badge on its own line when the context has a project, and then the latest
// step, on at most one line under a project and on at most two lines otherwise.
struct ContextNameRow {
    static constexpr double firstLineHeight = 16;
    static constexpr double lineSpacing = 2;

    Rect button; // the band less 3 points above and below, 8 on the leading and 6 on the trailing side
    Rect content; // the button less 6 points on both sides and at the top
    Rect firstLine;
    std::optional<Rect> projectLine; // as high as the badge
    double latestTop = 0;
    int latestLines = 0; // the most lines of the latest step that may show

    // A row whose band starts at `y` in a name column `columnWidth` wide; `badgeHeight` is the
    // height of the context's project badge, none without a project.
    static ContextNameRow make(double y, double columnWidth, std::optional<double> badgeHeight);
};

} // namespace quorvel

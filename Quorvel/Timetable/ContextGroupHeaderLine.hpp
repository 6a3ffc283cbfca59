#pragma once

#include <optional>

#include "Foundation/Geometry.hpp"
#include "Quorvel/Timetable/ContextRowPlacement.hpp"

namespace quorvel {

// Where a group header of the timetable's name column draws its line, in the column's
// coordinates with y as the placement gives it: the title from 14 points in, then the sort
// picker 4 points after it, then (pushed to the trailing edge, 12 points in) the count and, on a
// header that collapses its rows, the chevron. The picker shows the order's title and its
// chevrons while they fit beside the title and the count, and only its compact symbol
// otherwise. The texts and the chevron take no clicks: on a collapsible header, a click anywhere
// but on the picker goes to the header as a whole.
struct ContextGroupHeaderLine {
    static constexpr double leadingPadding = 14;
    static constexpr double trailingPadding = 12;
    static constexpr double spacing = 4;
    static constexpr double chevronWidth = 10;
    static constexpr double pickerHeight = 17;

    enum class Picker { none, full, compact };

    // The widths, in points, of what the line holds.
    struct Widths {
        double title = 0;
        double count = 0;
        double fullPicker = 0; // the order's title and the chevrons, with the button's padding
        double compactPicker = 0; // the symbol, with the button's padding
    };

    Rect header; // the whole header: the collapsible header's click target
    bool isCollapsible = false;
    double baseline = 0; // the line's bottom, where its texts stand
    Rect title;
    Rect count;
    std::optional<Rect> chevron;
    Picker picker = Picker::none;
    std::optional<Rect> pickerFrame;

    static ContextGroupHeaderLine make(const ContextRowPlacement::Header& header, double columnWidth, Widths widths);

    // Whether a click at the point goes to the header as a whole: on a collapsible header, off the
    // picker.
    bool togglesAt(Point point) const;
};

} // namespace quorvel

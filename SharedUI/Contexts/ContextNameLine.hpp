#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"

namespace quorvel {

// One line of a context's name with its marks: the detected mark before the name, the pinned
// mark and then the flag after it. The name takes what room the marks leave; the marks after it
// follow the name as shown, cut or whole. Whoever draws the line and whoever answers the pointer
// or assistive technology over it take the marks' places from here, so they agree.
struct ContextNameLine {
    enum class Mark { detected, pinned, flag };

    struct Placed {
        Mark mark;
        Rect frame; // a square, centred on the line's height

        friend bool operator==(const Placed&, const Placed&) = default;
    };

    struct Marks {
        bool detected = false;
        bool pinned = false;
        bool flagged = false;
    };

    struct Style {
        double markSize = 11; // the detected and pinned marks' side
        double flagSize = 11;
        double spacing = 4; // between a mark and its neighbour
    };

    Rect name; // the name as shown: as wide as its text, within the room left
    double nameRoom = 0; // the most the name may take: a longer one is cut to it
    std::vector<Placed> marks; // in order from the leading edge

    // The line in `frame` with these marks; `shownWidth(room)` is the width of the name as drawn
    // in at most `room` points (cut at the end when it needs more).
    static ContextNameLine make(
        Rect frame, Marks marks, Style style, const std::function<double(double room)>& shownWidth);

    // The mark under a point; none between the marks and over the name.
    std::optional<Mark> markAt(Point point) const;

    // What the pointer's tooltip says of a mark, and what assistive technology names it.
    static std::string help(Mark mark, AppLanguage::Resolved language);
    static std::string accessibleName(Mark mark, AppLanguage::Resolved language);
};

} // namespace quorvel

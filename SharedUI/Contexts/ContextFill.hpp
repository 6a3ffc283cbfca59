#pragma once

#include <vector>

#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// A context's recorded time in its colour: solid, or (for unproductive contexts) a pale
// background under diagonal stripes that rise to the right, 5 points apart and 2 wide. `dim`
// scales every opacity (a row being dragged).
struct ContextFill {
    struct Segment {
        Point from;
        Point to;

        friend bool operator==(const Segment&, const Segment&) = default;
    };

    static constexpr double stripeSpacing = 5;
    static constexpr double stripeWidth = 2;

    Rgba color;
    bool isHatched = false;
    double base = 1; // the solid fill's opacity, and the stripes' basis
    double hatchBase = 0.35; // the hatched background's opacity
    double dim = 1;

    double solidOpacity() const { return base * dim; }
    double hatchBackgroundOpacity() const { return hatchBase * dim; }
    double stripeOpacity() const;

    // The stripes of a w × h frame, from x = -h in steps of 5 while x < w, each from (x, h) to
    // (x + h, 0); the frame clips them. None for a frame without area.
    static std::vector<Segment> stripes(double width, double height);
};

// Provisional time: a pale box with a dashed outline drawn inside the frame's edge.
struct ProvisionalFill {
    Rgba color;
    double dim = 1;
    double lineWidth = 1.5;
    std::vector<double> dash { 4, 3 }; // on, off, ...; empty for a solid outline

    double fillOpacity() const { return 0.18 * dim; }
    double strokeOpacity() const { return 0.9 * dim; }
    // Where the outline's centre line runs so that the stroke stays inside the frame.
    Rect outline(Rect frame) const;
};

} // namespace quorvel

#pragma once

#include <functional>
#include <optional>

#include "Foundation/Geometry.hpp"

namespace quorvel {

// Where the timetable's scroll area looks and how large it is, with a horizontal scroll request
// that survives layout changes: a requested x beyond what the content allows yet stays pending
// and is asked for again after every change of the content's size, until the area really moves
// sideways or the owner drops it.
class TimetableViewport {
public:
    // Asks the scroll area to scroll to a point of the content; set by the widget.
    std::function<void(Point)> scrollRequest;

    Point origin() const { return origin_; }
    double width() const { return width_; }
    double height() const { return height_; }
    std::optional<double> pendingX() const { return pendingX_; }
    void clearPendingX() { pendingX_.reset(); }

    // Scrolls sideways to x, keeping the vertical offset.
    void scroll(double x);
    // The area reports where it is now; a sideways move of a point or more settles the request.
    void updateOrigin(Point origin);
    // The area's own size; true when the width changed.
    bool updateSize(double width, double height);
    // The content's size changed: a pending x is asked for again.
    void contentSizeChanged();

private:
    Point origin_;
    double width_ = 0;
    double height_ = 0;
    std::optional<double> pendingX_;
};

} // namespace quorvel

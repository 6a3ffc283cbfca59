#pragma once

namespace quorvel {

// A rectangle in points: its origin and size (CGRect). A negative size extends the rectangle
// to the left of or above its origin.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // The same area with its origin at the minimum corner and a size that is not negative.
    Rect standardized() const
    {
        Rect rect = *this;
        if (rect.width < 0) {
            rect.x += rect.width;
            rect.width = -rect.width;
        }
        if (rect.height < 0) {
            rect.y += rect.height;
            rect.height = -rect.height;
        }
        return rect;
    }

    bool operator==(const Rect&) const = default;
};

} // namespace quorvel

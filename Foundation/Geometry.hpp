#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

// Plane geometry in points, y growing downwards, as the views lay things out.

struct Point {
    double x = 0;
    double y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

// A rectangle by origin and size. The null rectangle (infinite origin, zero size) stands for
// "no rectangle", as the result of insetting a rectangle by more than it has. A negative size
// extends the rectangle to the left of or above its origin.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static constexpr Rect null()
    {
        return { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 0 };
    }

    constexpr double minX() const { return x; }
    constexpr double minY() const { return y; }
    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    constexpr Size size() const { return { width, height }; }

    bool isNull() const { return std::isinf(x) || std::isinf(y); }
    // Null, or without area.
    bool isEmpty() const { return isNull() || width == 0 || height == 0; }

    // Moved in by dx on the left and right and by dy at the top and bottom; null when that
    // leaves a negative width or height.
    Rect insetBy(double dx, double dy) const
    {
        if (isNull() || width - 2 * dx < 0 || height - 2 * dy < 0)
            return null();
        return { x + dx, y + dy, width - 2 * dx, height - 2 * dy };
    }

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

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace quorvel

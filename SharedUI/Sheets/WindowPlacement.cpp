#include "SharedUI/Sheets/WindowPlacement.hpp"

#include <algorithm>

namespace quorvel::WindowPlacement {

namespace {

// The corner moved so that the window lies in the area, its top-left corner first.
Point inside(Point corner, Size size, const Rect& available)
{
    return { std::max(available.minX(), std::min(corner.x, available.maxX() - size.width)),
        std::max(available.minY(), std::min(corner.y, available.maxY() - size.height)) };
}

} // namespace

Point centred(const Rect& over, Size size, const Rect& available)
{
    return inside(
        { over.x + (over.width - size.width) / 2, over.y + (over.height - size.height) / 2 }, size, available);
}

Point resized(const Rect& before, Size size, const Rect& available)
{
    return inside({ before.x + (before.width - size.width) / 2, before.y }, size, available);
}

Point beside(const Rect& owner, Size size, const Rect& available)
{
    const double right = owner.maxX() + besideGap;
    const double left = owner.minX() - besideGap - size.width;
    double x = right;
    if (right + size.width > available.maxX())
        x = left >= available.minX() ? left : available.maxX() - size.width;
    return inside({ x, owner.y }, size, available);
}

Point below(const Rect& anchor, Size size, const Rect& window, const Rect& available)
{
    double x = anchor.x + (anchor.width - size.width) / 2;
    if (size.width <= window.width)
        x = std::max(window.minX(), std::min(x, window.maxX() - size.width));
    double y = anchor.maxY();
    if (y + size.height > available.maxY() && anchor.minY() - size.height >= available.minY())
        y = anchor.minY() - size.height;
    return inside({ x, y }, size, available);
}

} // namespace quorvel::WindowPlacement

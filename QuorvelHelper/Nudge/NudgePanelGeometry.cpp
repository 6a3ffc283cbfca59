#include "QuorvelHelper/Nudge/NudgePanelGeometry.hpp"

#include <algorithm>

namespace quorvel::NudgePanelGeometry {

namespace {

bool contains(const Rect& rect, Point point)
{
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

Rect grown(const Rect& rect, double by)
{
    return { rect.x - by, rect.y - by, rect.width + 2 * by, rect.height + 2 * by };
}

bool movesLeft(Handle handle)
{
    return handle == Handle::left || handle == Handle::topLeft || handle == Handle::bottomLeft;
}

bool movesRight(Handle handle)
{
    return handle == Handle::right || handle == Handle::topRight || handle == Handle::bottomRight;
}

bool movesTop(Handle handle)
{
    return handle == Handle::top || handle == Handle::topLeft || handle == Handle::topRight;
}

bool movesBottom(Handle handle)
{
    return handle == Handle::bottom || handle == Handle::bottomLeft || handle == Handle::bottomRight;
}

bool overlaps(const Rect& a, const Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The window moved clear of each area it covers: down below it while it stays in the available
// area, else left of it while it stays in that area; clearing one area can bring it onto another.
// Every move is down or left, to an area's edge, so the moves come to an end.
Rect clearOf(Rect window, std::span<const Rect> areas, const Rect& available)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (const Rect& covered : areas) {
            if (!overlaps(window, covered))
                continue;
            if (covered.maxY() + window.height <= available.maxY() + margin) {
                window.y = covered.maxY();
                moved = true;
            } else if (covered.minX() - window.width >= available.minX() - margin) {
                window.x = covered.minX() - window.width;
                moved = true;
            }
        }
    }
    return window;
}

} // namespace

std::optional<std::size_t> screenContaining(Point point, std::span<const Screen> screens)
{
    for (std::size_t index = 0; index < screens.size(); ++index)
        if (contains(grown(screens[index].frame, 1), point))
            return index;
    return std::nullopt;
}

Point defaultTopRight(std::span<const Screen> screens)
{
    const Rect area = screens.empty() ? Rect {} : screens.front().available;
    return { area.maxX() - cornerInset, area.minY() + cornerInset };
}

std::optional<Placement> place(
    Size card, std::optional<Point> topRight, std::span<const Screen> screens, std::span<const Rect> keepClear)
{
    if (!(card.width > 0) || !(card.height > 0) || screens.empty())
        return std::nullopt;
    const Point anchor = topRight.value_or(defaultTopRight(screens));
    const Rect area = screens[screenContaining(anchor, screens).value_or(0)].available;
    const double height = std::min(card.height, area.height);
    double x = std::min(area.maxX() - card.width, std::max(anchor.x - card.width, area.minX()));
    double y = std::max(area.minY(), std::min(anchor.y, area.maxY() - height));
    if (!topRight) {
        const Rect clear = clearOf(grown({ x, y, card.width, height }, margin), keepClear, area);
        x = clear.x + margin;
        y = clear.y + margin;
    }
    return Placement { grown({ x, y, card.width, height }, margin), { x + card.width, y } };
}

Size loadedCardSize(Size stored)
{
    return { std::clamp(stored.width, minCardWidth, maxCardWidth), std::max(stored.height, minCardHeight) };
}

Size cardSize(const Rect& window)
{
    return { window.width - 2 * margin, window.height - 2 * margin };
}

Point topRight(const Rect& window)
{
    return { window.maxX() - margin, window.minY() + margin };
}

Rect resized(Handle handle, const Rect& start, Point delta, const Rect& available)
{
    const double minWindowWidth = minCardWidth + 2 * margin;
    const double maxWindowWidth = maxCardWidth + 2 * margin;
    const double minWindowHeight = minCardHeight + 2 * margin;
    const double maxWindowHeight = available.height + 2 * margin;
    double minX = start.minX();
    double maxX = start.maxX();
    double minY = start.minY();
    double maxY = start.maxY();
    if (movesLeft(handle))
        minX = std::min(start.maxX() - minWindowWidth, std::max(start.minX() + delta.x, start.maxX() - maxWindowWidth));
    if (movesRight(handle))
        maxX = std::min(start.minX() + maxWindowWidth, std::max(start.maxX() + delta.x, start.minX() + minWindowWidth));
    if (movesBottom(handle))
        maxY = std::max(start.minY() + minWindowHeight,
            std::min({ start.maxY() + delta.y, available.maxY() + margin, start.minY() + maxWindowHeight }));
    if (movesTop(handle))
        minY = std::max({ start.maxY() - maxWindowHeight, available.minY() - margin,
            std::min(start.minY() + delta.y, start.maxY() - minWindowHeight) });
    return { minX, minY, maxX - minX, maxY - minY };
}

Rect cardRect(Size window)
{
    return { margin, margin, window.width - 2 * margin, window.height - 2 * margin };
}

Rect closeButtonRect()
{
    return { 0, 0, closeButtonSide, closeButtonSide };
}

Rect handleRect(Handle handle, Size window)
{
    const double w = window.width;
    const double h = window.height;
    switch (handle) {
    case Handle::top:
        return { cornerHandle, 0, w - 2 * cornerHandle, edgeHandle };
    case Handle::bottom:
        return { cornerHandle, h - edgeHandle, w - 2 * cornerHandle, edgeHandle };
    case Handle::left:
        return { 0, cornerHandle, edgeHandle, h - 2 * cornerHandle };
    case Handle::right:
        return { w - edgeHandle, cornerHandle, edgeHandle, h - 2 * cornerHandle };
    case Handle::topLeft:
        return { 0, 0, cornerHandle, cornerHandle };
    case Handle::topRight:
        return { w - cornerHandle, 0, cornerHandle, cornerHandle };
    case Handle::bottomLeft:
        return { 0, h - cornerHandle, cornerHandle, cornerHandle };
    case Handle::bottomRight:
        return { w - cornerHandle, h - cornerHandle, cornerHandle, cornerHandle };
    }
    return {};
}

Cursor resizeCursor(Handle handle)
{
    switch (handle) {
    case Handle::top:
    case Handle::bottom:
        return Cursor::vertical;
    case Handle::left:
    case Handle::right:
        return Cursor::horizontal;
    case Handle::topLeft:
    case Handle::bottomRight:
        return Cursor::diagonalDown;
    case Handle::topRight:
    case Handle::bottomLeft:
        return Cursor::diagonalUp;
    }
    return Cursor::arrow;
}

Cursor cursor(Handle handle, Point inWindow, bool showsCloseButton)
{
    if (showsCloseButton && contains(closeButtonRect(), inWindow))
        return Cursor::arrow;
    return resizeCursor(handle);
}

} // namespace quorvel::NudgePanelGeometry

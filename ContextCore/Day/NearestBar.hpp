#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <ranges>

namespace quorvel {

// How wide a bar of a day strip is drawn: one point shorter than its span, so that neighbours
// keep a gap, and never narrower than 2.5 points, so that very short time stays visible.
constexpr double drawnBarWidth(double x0, double x1)
{
    return std::max(x1 - x0 - 1, 2.5);
}

// The item of a click and how far the click lay from its drawn bar.
template <class Item>
struct NearestBarHit {
    const Item* item = nullptr;
    double distance = 0;
};

// The item whose drawn bar (from x0 to x0 plus its drawn width) lies nearest to `x`: 0 inside
// it, else the distance to its nearer edge. Items more than 2 points away do not count; of
// equally near ones the first in the list wins. None when nothing lies within 2 points.
template <std::ranges::forward_range Items, class X0, class X1>
auto nearestBar(const Items& items, X0 x0, X1 x1, double x)
    -> std::optional<NearestBarHit<std::ranges::range_value_t<Items>>>
{
    constexpr double reach = 2;
    std::optional<NearestBarHit<std::ranges::range_value_t<Items>>> nearest;
    for (const auto& item : items) {
        const double start = std::invoke(x0, item);
        const double end = start + drawnBarWidth(start, std::invoke(x1, item));
        const double distance = x < start ? start - x : (x > end ? x - end : 0);
        if (distance <= reach && (!nearest || distance < nearest->distance))
            nearest = NearestBarHit<std::ranges::range_value_t<Items>> { &item, distance };
    }
    return nearest;
}

} // namespace quorvel

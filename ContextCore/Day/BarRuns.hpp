#pragma once

#include <algorithm>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvel {

// One horizontal piece of a day strip: a range on the x axis drawn in one style.
template <class Style>
struct BarRun {
    double x0 = 0;
    double x1 = 0;
    Style style {};

    friend bool operator==(const BarRun&, const BarRun&) = default;
};

namespace BarRuns {

// Joins each item (in drawing order) to the run before it when both have the same style and the
// item starts at most `gap` after that run's end; otherwise it starts a new run. Only the last
// run is ever extended, and its start never moves. Each accessor is called once per item, in
// the order x0, x1, style.
template <std::ranges::input_range Items, class X0, class X1, class StyleOf>
auto merge(const Items& items, X0&& x0, X1&& x1, StyleOf&& style, double gap)
{
    using Style = std::decay_t<decltype(style(*std::ranges::begin(items)))>;
    std::vector<BarRun<Style>> runs;
    for (const auto& item : items) {
        const double start = x0(item);
        const double end = x1(item);
        BarRun<Style> run { start, end, style(item) };
        if (!runs.empty() && runs.back().style == run.style && gap >= run.x0 - runs.back().x1)
            runs.back().x1 = std::max(runs.back().x1, run.x1);
        else
            runs.push_back(std::move(run));
    }
    return runs;
}

} // namespace BarRuns

} // namespace quorvel

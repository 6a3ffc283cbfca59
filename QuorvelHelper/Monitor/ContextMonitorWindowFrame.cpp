#include "QuorvelHelper/Monitor/ContextMonitorWindowFrame.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel {

Rect ContextMonitorWindowFrame::frame(const std::optional<std::pair<double, double>>& saved, const Rect& available)
{
    const auto usable = [](double value) { return std::isfinite(value) && value > 0; };
    Size wanted = defaultSize;
    if (saved && usable(saved->first) && usable(saved->second))
        wanted = { saved->first, saved->second };
    const double width = std::min(available.width, std::max(minimumSize.width, wanted.width));
    const double height = std::min(available.height, std::max(minimumSize.height, wanted.height));
    return { available.x + (available.width - width) / 2, available.y + (available.height - height) / 2, width, height };
}

} // namespace quorvel

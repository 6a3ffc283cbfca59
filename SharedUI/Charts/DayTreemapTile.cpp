#include "SharedUI/Charts/DayTreemapTile.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel {

DayTreemapTile::Metrics DayTreemapTile::metrics(Size frame)
{
    Metrics metrics;
    metrics.box = { std::max(frame.width, 1.0), std::max(frame.height, 1.0) };
    const double t = std::sqrt(metrics.box.width * metrics.box.height) / 10.5;
    metrics.fontLimit = t < 10 ? 10 : std::min(t, 20.0);
    // The last step is only ever the time line of the one before it.
    const auto fitting = std::find_if(fontSteps.begin(), fontSteps.end() - 1,
        [&](double size) { return size <= metrics.fontLimit; });
    metrics.step = fitting == fontSteps.end() - 1 ? 5 : static_cast<int>(fitting - fontSteps.begin());
    metrics.titleSize = fontSteps[static_cast<std::size_t>(metrics.step)];
    metrics.timeSize = fontSteps[static_cast<std::size_t>(metrics.step) + 1];
    const double s = metrics.titleSize;
    metrics.lineCount = static_cast<int>((metrics.box.height - 1.2 * s - 4) / (1.18 * s));
    metrics.showsContent = metrics.box.width >= minContentWidth && metrics.box.height >= minContentHeight
        && metrics.lineCount >= 1;
    metrics.iconBox = std::round(1.4 * s);
    metrics.iconSpacing = std::round(0.3 * s);
    return metrics;
}

ColorToken DayTreemapTile::fill(const DayTreemap::Entry& entry)
{
    if (!entry.contextID)
        return ColorToken::neutralFill;
    return entry.isUnproductive ? ColorToken::unproductiveSoft : ColorToken::productiveSoft;
}

DayTreemapTile::Arrangement DayTreemapTile::arrangement(const Metrics& metrics, bool hasIcon, double timeHeight,
    const std::function<double(double width, std::optional<int> lineLimit)>& titleHeight)
{
    const double width = metrics.box.width - 2 * horizontalPadding;
    const double room = metrics.box.height - 2 * verticalPadding;
    const double free = timeHeight + titleHeight(width, std::nullopt);
    if (hasIcon && free + metrics.iconBox + metrics.iconSpacing <= room)
        return Arrangement::withIcon;
    if (free <= room)
        return Arrangement::titleAndTime;
    return Arrangement::limitedTitle;
}

} // namespace quorvel

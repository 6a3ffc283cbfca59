#include "ContextCore/Windows/ContextMonitorLayout.hpp"

#include <algorithm>
#include <cmath>

namespace quorvel {

std::optional<std::size_t> ContextMonitorColumnFit::column(double x, std::span<const double> dividers)
{
    for (std::size_t index = 0; index < dividers.size(); ++index) {
        const double distance = x - dividers[index];
        const bool isLast = index + 1 == dividers.size();
        if (isLast ? (distance >= -5 && distance < 4) : (distance >= -3 && distance < 2))
            return index;
    }
    return std::nullopt;
}

double ContextMonitorColumnFit::fittedWidth(
    std::span<const double> contentWidths, double headerWidth, double minWidth, double maxWidth)
{
    double width = headerWidth;
    for (const double content : contentWidths)
        width = std::max(width, content);
    width = std::ceil(width);
    if (width < minWidth)
        width = minWidth;
    if (width > maxWidth)
        width = maxWidth;
    return width;
}

bool ContextMonitorColumnFit::isDrag(double widthChange, double move)
{
    return std::abs(widthChange) >= 3 || std::abs(move) >= 3;
}

std::optional<Rect> ContextMonitorCornerLine::frame(
    std::optional<Rect> corner, bool cornerHidden, bool legacyScrollers, double clipMaxX)
{
    if (!legacyScrollers || cornerHidden || !corner)
        return std::nullopt;
    return Rect { corner->minX(), corner->maxY() - 1, corner->width, clipMaxX > corner->minX() ? 1.0 : 2.0 };
}

std::vector<ContextMonitorMenu::Item> ContextMonitorMenu::items(std::span<const Target> targets)
{
    std::vector<bool> pinnedStates;
    bool anyClosed = false;
    for (const Target& target : targets) {
        if (target.isClosed)
            anyClosed = true;
        else if (target.isPinned)
            pinnedStates.push_back(*target.isPinned);
    }
    std::vector<Item> result;
    if (const PinAction action = pinAction(pinnedStates); action != PinAction::unavailable)
        result.push_back(Item::pin(action));
    if (anyClosed)
        result.push_back(Item::reopen());
    return result;
}

} // namespace quorvel

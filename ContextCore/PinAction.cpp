#include "ContextCore/PinAction.hpp"

#include <algorithm>

namespace quorvel {

PinAction pinAction(const std::vector<bool>& pinnedStates)
{
    if (pinnedStates.empty())
        return PinAction::unavailable;
    const bool allPinned = std::all_of(pinnedStates.begin(), pinnedStates.end(), [](bool pinned) { return pinned; });
    return allPinned ? PinAction::unpin : PinAction::pin;
}

} // namespace quorvel

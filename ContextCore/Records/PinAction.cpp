#include "ContextCore/Records/PinAction.hpp"

#include <algorithm>

namespace quorvel {

PinAction pinAction(const std::vector<bool>& pinnedStates)
{
    if (pinnedStates.empty())
        return PinAction::unavailable;
    return std::all_of(pinnedStates.begin(), pinnedStates.end(), [](bool pinned) { return pinned; }) ? PinAction::unpin
                                                                                                     : PinAction::pin;
}

} // namespace quorvel

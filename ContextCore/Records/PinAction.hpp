#pragma once

#include <vector>

namespace quorvel {

// What a pin command does for a selection of contexts.
enum class PinAction { pin, unpin, unavailable };

// Unavailable for no context, unpin when every one is pinned, else pin.
PinAction pinAction(const std::vector<bool>& pinnedStates);

} // namespace quorvel

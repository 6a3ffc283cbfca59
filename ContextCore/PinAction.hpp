#pragma once

#include <vector>

namespace quorvel {

// What a pin command does for a selection of contexts.
enum class PinAction { pin, unpin, unavailable };

// Unavailable for an empty selection, unpin when every selected context is pinned, else pin.
PinAction pinAction(const std::vector<bool>& pinnedStates);

} // namespace quorvel

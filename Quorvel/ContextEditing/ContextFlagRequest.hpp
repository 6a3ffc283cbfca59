#pragma once

#include <cstdint>
#include <optional>

#include "SharedUI/Observed.hpp"

namespace quorvel {

// A main window's request that the inspector open the flag editor of a context, and whether one
// of the inspector's flag editors is open (the window counts it among its overlays). Writing the
// value already held tells no one.
struct ContextFlagRequest {
    Observed<std::optional<std::int64_t>> contextID { Observed<std::optional<std::int64_t>>::Tells::changes };
    Observed<bool> isPopoverShown { Observed<bool>::Tells::changes };
};

} // namespace quorvel

#pragma once

#include "Foundation/Date.hpp"

namespace quorvel::test {

// The time at which the nudge tests show their cards.
inline constexpr Date now = Date(1741946400);

} // namespace quorvel::test

#pragma once

#include <optional>

#include "ModelCore/Effort.hpp"

namespace quorvel::test {

// No effort asked of the model: the model's own default.
inline constexpr std::optional<Effort> none = std::nullopt;

} // namespace quorvel::test

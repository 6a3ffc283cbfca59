#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::ContextFlagRules {

// The longest reason, in characters.
inline constexpr std::size_t maxReasonLength = 200;

// The reason as stored: its lines trimmed, the empty ones dropped, the rest joined with single
// spaces, cut to `maxReasonLength` characters.
std::string reason(std::string_view text);

} // namespace quorvel::ContextFlagRules

#pragma once

#include <cstdint>
#include <limits>

namespace quorvel {

// The token counts of one call, the same for every provider.
struct TokenUsage {
    std::int64_t input = 0; // all prompt tokens, cached ones included
    std::int64_t cachedInput = 0; // the part of `input` served from the provider's prompt cache
    std::int64_t output = 0; // generated tokens (thinking tokens included)

    bool operator==(const TokenUsage&) const = default;
};

// A sum of token counts that stops at the ends of the 64-bit range instead of wrapping: the
// counts come from outside answers.
inline std::int64_t addingCounts(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

} // namespace quorvel

#pragma once

#include <chrono>
#include <utility>

#include "tests/support/WaitUntil.hpp"

namespace quorvel::test {

// Looks until two looks in a row agree (a picture drawn to its end, say) or the time is up, and
// gives the last look, with whether they came to agree.
template <typename Look>
auto steadyLook(const Look& look, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    auto shown = look();
    const bool steady = waitUntil(
        [&] {
            auto next = look();
            const bool same = next == shown;
            shown = std::move(next);
            return same;
        },
        timeout);
    return std::pair { std::move(shown), steady };
}

} // namespace quorvel::test

#pragma once

#include <optional>

#include "Foundation/Date.hpp"

namespace quorvel {

namespace StatusTiming {

// A context's open/closed state as its status rules see it.
struct State {
    bool isClosed = false;
    std::optional<Date> changedAt;
    bool isPinned = false;
    bool isClosedExplicitly = false;
    bool isProductive = false;

    friend bool operator==(const State&, const State&) = default;
};

} // namespace StatusTiming

} // namespace quorvel

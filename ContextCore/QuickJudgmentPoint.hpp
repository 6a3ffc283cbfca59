#pragma once

#include <cstdint>
#include <optional>

#include "Foundation/Date.hpp"

namespace quorvel {

// One quick judgment reduced to its time and the context it chose (nothing for none).
struct QuickJudgmentPoint {
    Date time;
    std::optional<std::int64_t> contextID;

    friend bool operator==(const QuickJudgmentPoint&, const QuickJudgmentPoint&) = default;
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <optional>

#include "Foundation/Date.hpp"

// Whether a linked batch should make the context of its newest activity the current context
// (the context of the latest screen judgment) while the user is still on the same screen.
namespace quorvel::CurrentContextCorrection {

struct LatestJudgment {
    Date time;
    std::optional<std::int64_t> contextID; // followed through merges; none for no context

    friend bool operator==(const LatestJudgment&, const LatestJudgment&) = default;
};

// The context to record as current: `lastActivityContext` when it is open, the batch is the
// newest, the screen is the same, the latest judgment came strictly before the analysed frame
// and names another context or none.
std::optional<std::int64_t> target(std::optional<std::int64_t> lastActivityContext, bool isContextClosed,
    Date analyzedFrame, const std::optional<LatestJudgment>& latest, bool isNewestBatch, bool isSameScreen);

} // namespace quorvel::CurrentContextCorrection

#include "ContextCore/Analysis/CurrentContextCorrection.hpp"

namespace quorvel::CurrentContextCorrection {

std::optional<std::int64_t> target(std::optional<std::int64_t> lastActivityContext, bool isContextClosed,
    Date analyzedFrame, const std::optional<LatestJudgment>& latest, bool isNewestBatch, bool isSameScreen)
{
    if (!lastActivityContext || isContextClosed || !isNewestBatch || !isSameScreen)
        return std::nullopt;
    if (!latest || !(latest->time < analyzedFrame) || latest->contextID == lastActivityContext)
        return std::nullopt;
    return lastActivityContext;
}

} // namespace quorvel::CurrentContextCorrection

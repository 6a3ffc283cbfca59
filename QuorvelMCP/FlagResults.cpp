#include "QuorvelMCP/FlagResults.hpp"

namespace quorvel {

Json FlagInfo::json() const
{
    return { { "reason", reason }, { "flagged_at", flaggedAt } };
}

Json ContextFlagResult::json() const
{
    return { { "context_id", contextId }, { "reason", reason }, { "flagged_at", flaggedAt } };
}

Json ContextUnflagResult::json() const
{
    return { { "context_id", contextId }, { "flagged", flagged } };
}

Json SessionFlagResult::json() const
{
    return { { "session_id", sessionId }, { "context_id", contextId }, { "reason", reason },
        { "flagged_at", flaggedAt } };
}

Json SessionUnflagResult::json() const
{
    return { { "session_id", sessionId }, { "flagged", flagged } };
}

} // namespace quorvel

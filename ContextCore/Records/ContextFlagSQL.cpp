#include "ContextCore/Records/ContextFlagSQL.hpp"

namespace quorvel::ContextFlagSQL {

const std::string_view visibleContextFlags = "SELECT f.context_id, f.reason FROM context_flags f JOIN contexts c ON "
                                             "c.id = f.context_id WHERE c.merged_into IS NULL";

const std::string_view visibleSessionFlags
    = "SELECT session_id, reason FROM session_flags WHERE session_id IS NOT NULL";

std::string_view recent(bool includeContexts)
{
    if (includeContexts)
        return "SELECT 'context' AS kind, context_id AS id, reason, flagged_at, snapshot FROM context_flags UNION ALL "
               "SELECT 'session' AS kind, id, reason, flagged_at, snapshot FROM session_flags ORDER BY flagged_at "
               "DESC, kind, id DESC LIMIT ?";
    return "SELECT 'session' AS kind, id, reason, flagged_at, snapshot FROM session_flags ORDER BY flagged_at DESC, id "
           "DESC LIMIT ?";
}

const std::string& flaggedIn()
{
    static const std::string text = [] {
        const std::string contextFlags = "SELECT 'context' AS kind, context_id AS id, reason, flagged_at, snapshot "
                                         "FROM context_flags WHERE flagged_at >= ? AND flagged_at < ?";
        const std::string sessionFlags = "SELECT 'session' AS kind, id, reason, flagged_at, snapshot FROM "
                                         "session_flags WHERE flagged_at >= ? AND flagged_at < ?";
        return contextFlags + "\nUNION ALL\n" + sessionFlags + "\nORDER BY flagged_at, kind, id";
    }();
    return text;
}

} // namespace quorvel::ContextFlagSQL

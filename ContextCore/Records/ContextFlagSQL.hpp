#pragma once

#include <string>
#include <string_view>

// The statements that read the user's flags from the store's context_flags and session_flags
// tables. "?" are bound parameters.
namespace quorvel::ContextFlagSQL {

// (context id, reason) of every flag of a context not merged into another.
extern const std::string_view visibleContextFlags;

// (session id, reason) of every flag whose session still exists.
extern const std::string_view visibleSessionFlags;

// The newest flags, one parameter: the most rows. Rows (kind, id, reason, flagged_at, snapshot),
// newest first; of equal times context flags first, then higher ids first. Without context
// flags, session flags only.
std::string_view recent(bool includeContexts);

// The flags of both kinds flagged in [start, end), oldest first (of equal times context flags
// first, then lower ids first). Four parameters: start, end, start, end, as whole seconds since
// 1970 rounded down.
const std::string& flaggedIn();

} // namespace quorvel::ContextFlagSQL

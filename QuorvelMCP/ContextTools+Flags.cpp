#include "QuorvelMCP/ContextTools.hpp"

// flag_context, unflag_context, flag_session and unflag_session: the user's marks of what the
// models got wrong.

namespace quorvel {

ContextFlagResult ContextTools::flagContext(const Json&) const { unavailable(MCPTool::flagContext); }

ContextUnflagResult ContextTools::unflagContext(const Json&) const { unavailable(MCPTool::unflagContext); }

SessionFlagResult ContextTools::flagSession(const Json&) const { unavailable(MCPTool::flagSession); }

SessionUnflagResult ContextTools::unflagSession(const Json&) const { unavailable(MCPTool::unflagSession); }

} // namespace quorvel

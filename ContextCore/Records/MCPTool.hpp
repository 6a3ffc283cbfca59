#pragma once

#include <array>

#include "Foundation/RawValue.hpp"

namespace quorvel {

// The MCP server's tools, in their declared order; the raw values are the tool names. Usage
// events count calls per tool under "mcp." followed by the name.
enum class MCPTool {
    listContexts,
    listProjects,
    getDayStats,
    getContext,
    listActivities,
    startContext,
    reopenContext,
    updateContext,
    closeContext,
    deleteContext,
    addContextNote,
    listContextNotes,
    updateContextNote,
    deleteContextNote,
    flagContext,
    unflagContext,
    flagSession,
    unflagSession,
    getFlowMode,
    setFlowMode,
};

constexpr auto rawValueTable(MCPTool)
{
    return std::to_array<RawValueCase<MCPTool>>({
        { MCPTool::listContexts, "list_contexts" },
        { MCPTool::listProjects, "list_projects" },
        { MCPTool::getDayStats, "get_day_stats" },
        { MCPTool::getContext, "get_context" },
        { MCPTool::listActivities, "list_activities" },
        { MCPTool::startContext, "start_context" },
        { MCPTool::reopenContext, "reopen_context" },
        { MCPTool::updateContext, "update_context" },
        { MCPTool::closeContext, "close_context" },
        { MCPTool::deleteContext, "delete_context" },
        { MCPTool::addContextNote, "add_context_note" },
        { MCPTool::listContextNotes, "list_context_notes" },
        { MCPTool::updateContextNote, "update_context_note" },
        { MCPTool::deleteContextNote, "delete_context_note" },
        { MCPTool::flagContext, "flag_context" },
        { MCPTool::unflagContext, "unflag_context" },
        { MCPTool::flagSession, "flag_session" },
        { MCPTool::unflagSession, "unflag_session" },
        { MCPTool::getFlowMode, "get_flow_mode" },
        { MCPTool::setFlowMode, "set_flow_mode" },
    });
}

} // namespace quorvel

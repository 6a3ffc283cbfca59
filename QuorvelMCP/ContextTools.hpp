#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "CapturePolicy/FlowState.hpp"
#include "ContextCore/Records/ContextNoteRecord.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/MCPTool.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Json.hpp"
#include "QuorvelMCP/ContextDetail.hpp"
#include "QuorvelMCP/ContextResults.hpp"
#include "QuorvelMCP/DayStats.hpp"
#include "QuorvelMCP/FlagResults.hpp"
#include "QuorvelMCP/FlowModeResult.hpp"
#include "QuorvelMCP/MCPServer.hpp"
#include "QuorvelMCP/NoteResults.hpp"

namespace quorvel {

class ContextStore;
class ContextStoreOpener;
class MCPClientName;

// The MCP server's 20 tools: their table, the dispatch of a call, and the handlers through which
// an agent reads and changes the recorded work. Every change goes through the same store
// operations as the user's own edits, so an agent's change counts as the user's; the store's
// change notice reaches the other programs through the relay.
//
// The handlers block on the store: callTool runs them on the worker pool, and tests may call
// them directly. A handler reads its arguments with ToolArguments and throws ToolError for
// everything addressed to the agent; callTool turns the result record into compact JSON text
// and any failure into an error result. Calls may overlap; they meet only on the store.
class ContextTools : public std::enable_shared_from_this<ContextTools> {
public:
    // What the tools reach outside the store; live() wires the running program's.
    struct Environment {
        std::shared_ptr<ContextStoreOpener> opener;
        std::shared_ptr<MCPClientName> clientName;
        std::function<Date()> now = Date::now;
        // The productive budget setting.
        std::function<int()> productiveBudget;
        // Flow mode through the shared settings, and the recording switch it needs.
        std::function<FlowState()> flowState;
        std::function<bool(bool on)> setFlowMode;
        std::function<bool()> isRecordingEnabled;
        // Sends a relay command; called on mainExecutor.
        std::function<void(ProcessRelay::Command)> postCommand;
        Executor mainExecutor;
        // Waits the relay delay after a flow change.
        std::shared_ptr<Clock> clock;

        // The program's: the store in the support folder, the standard settings, the shared
        // flow override, the relay on the main executor and the runtime's clock.
        static Environment live(std::shared_ptr<ProcessRelay> relay, std::shared_ptr<MCPClientName> clientName);
    };

    static std::shared_ptr<ContextTools> make(Environment environment);

    ContextTools(const ContextTools&) = delete;
    ContextTools& operator=(const ContextTools&) = delete;

    // The 20 tool definitions (name, description, input schema, hints) in table order; built
    // once.
    static const Json& toolList();
    // The tool of that exact name.
    static std::optional<MCPTool> toolIndex(std::string_view name);
    static MCPServer::ToolResult toolErrorResult(std::string message);

    // Runs one call: counts it in today's usage counters (when the store opens), runs the tool
    // and answers its record as compact JSON, or an error result: "Unknown tool: <name>" (not
    // counted), a ToolError's message, or "Could not process the call: " and the cause. Never
    // throws.
    boost::asio::awaitable<MCPServer::ToolResult> callTool(std::string name, Json arguments);

    // The handlers, each over the call's arguments object.
    ContextList listContexts(const Json& arguments) const;
    ProjectList listProjects() const;
    DayStats dayStats(const Json& arguments) const;
    ContextDetail contextDetail(const Json& arguments) const;
    ActivityList listActivities(const Json& arguments) const;
    ContextItem startContext(const Json& arguments) const;
    ContextItem reopenContext(const Json& arguments) const;
    ContextItem updateContext(const Json& arguments) const;
    ContextItem closeContext(const Json& arguments) const;
    DeletedContext deleteContext(const Json& arguments) const;
    NoteItem addNote(const Json& arguments) const;
    NoteList listNotes(const Json& arguments) const;
    NoteItem updateNote(const Json& arguments) const;
    DeletedNote deleteNote(const Json& arguments) const;
    ContextFlagResult flagContext(const Json& arguments) const;
    ContextUnflagResult unflagContext(const Json& arguments) const;
    SessionFlagResult flagSession(const Json& arguments) const;
    SessionUnflagResult unflagSession(const Json& arguments) const;
    FlowModeResult flowMode() const;
    // Awaits the relay delay after a change; run it on the worker pool or the main executor.
    boost::asio::awaitable<FlowModeResult> setFlowMode(Json arguments) const;

    // The items of the records, in their order, with the store's projects and current context.
    std::vector<ContextItem> contextItems(const std::vector<ContextRecord>& records, ContextStore& store) const;
    // The record the id resolves to through merges; "Context <id> was not found.".
    static ContextRecord resolvedRecord(std::int64_t id, ContextStore& store);
    // The item of the context the id resolves to through merges; "Context <id> was not found.".
    ContextItem contextItem(std::int64_t id, ContextStore& store) const;
    static std::vector<NoteItem> noteItems(const std::vector<ContextNoteRecord>& notes);

private:
    explicit ContextTools(Environment environment);

    std::shared_ptr<ContextStore> store() const;
    // Today's usage counter of the tool, when the store opens; failures are dropped.
    void count(MCPTool tool) const;
    // The record of a tool that blocks, as JSON.
    Json run(MCPTool tool, const Json& arguments) const;
    // get_context's and flag_context's context and day: "date" (the day rule), then "context_id"
    // resolved through merges with its last activity raised to the newest frame when it is the
    // current context; the day defaults to that of the last activity, never after today.
    std::pair<ContextRecord, Date> detailTarget(const Json& arguments, ContextStore& store,
        const AppCalendar& calendar) const;

    const Environment environment_;
};

} // namespace quorvel

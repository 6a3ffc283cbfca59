#include "QuorvelMCP/ContextTools.hpp"

#include "AppSupport/AppChannel.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/RawValue.hpp"
#include "Foundation/RunBlocking.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelMCP/ContextStoreOpener.hpp"
#include "QuorvelMCP/MCPClientName.hpp"
#include "QuorvelMCP/ResultText.hpp"
#include "QuorvelMCP/ToolError.hpp"

namespace quorvel {

ContextTools::Environment ContextTools::Environment::live(
    std::shared_ptr<ProcessRelay> relay, std::shared_ptr<MCPClientName> clientName)
{
    Environment environment;
    environment.opener = ContextStoreOpener::forFile(AppChannel::storeFile(), AppChannel::appName);
    environment.clientName = std::move(clientName);
    environment.productiveBudget = [] { return ContextSettings::productiveBudget(); };
    environment.flowState = [] { return AppChannel::currentFlowState(); };
    environment.setFlowMode = [](bool on) { return AppChannel::setFlowMode(on); };
    environment.isRecordingEnabled = [] { return CaptureSettings::recordingEnabled(*UserDefaults::standard()); };
    environment.postCommand = [relay = std::move(relay)](ProcessRelay::Command command) { relay->post(command); };
    environment.mainExecutor = MainExecutor::get();
    environment.clock = Runtime::shared().clock();
    return environment;
}

std::shared_ptr<ContextTools> ContextTools::make(Environment environment)
{
    return std::shared_ptr<ContextTools>(new ContextTools(std::move(environment)));
}

ContextTools::ContextTools(Environment environment)
    : environment_(std::move(environment))
{
}

MCPServer::ToolResult ContextTools::toolErrorResult(std::string message)
{
    return { std::move(message), true };
}

std::shared_ptr<ContextStore> ContextTools::store() const
{
    return environment_.opener->store();
}

void ContextTools::count(MCPTool tool) const
{
    try {
        store()->countMCPCall(tool);
    } catch (const std::exception&) {
        // Counting never keeps a tool from running, nor does a store that cannot be opened.
    }
}

boost::asio::awaitable<MCPServer::ToolResult> ContextTools::callTool(std::string name, Json arguments)
{
    // Results are named before they are returned: a brace-built value around a co_await is
    // destroyed twice by GCC 12.
    const auto tool = toolIndex(name);
    if (!tool) {
        MCPServer::ToolResult unknown = toolErrorResult("Unknown tool: " + name);
        co_return unknown;
    }
    std::string failure;
    try {
        auto counting = [&] { count(*tool); };
        co_await runBlocking(std::move(counting));
        std::string text;
        if (*tool == MCPTool::setFlowMode) {
            const FlowModeResult record = co_await setFlowMode(std::move(arguments));
            text = ResultText::encoded(record.json());
        } else {
            auto work = [&] { return ResultText::encoded(run(*tool, arguments)); };
            text = co_await runBlocking(std::move(work));
        }
        MCPServer::ToolResult result { std::move(text), false };
        co_return result;
    } catch (const ToolError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = std::string("Could not process the call: ") + error.what();
    }
    MCPServer::ToolResult result = toolErrorResult(std::move(failure));
    co_return result;
}

Json ContextTools::run(MCPTool tool, const Json& arguments) const
{
    switch (tool) {
    case MCPTool::listContexts:
        return listContexts(arguments).json();
    case MCPTool::listProjects:
        return listProjects().json();
    case MCPTool::getDayStats:
        return dayStats(arguments).json();
    case MCPTool::getContext:
        return contextDetail(arguments).json();
    case MCPTool::listActivities:
        return listActivities(arguments).json();
    case MCPTool::startContext:
        return startContext(arguments).json();
    case MCPTool::reopenContext:
        return reopenContext(arguments).json();
    case MCPTool::updateContext:
        return updateContext(arguments).json();
    case MCPTool::closeContext:
        return closeContext(arguments).json();
    case MCPTool::deleteContext:
        return deleteContext(arguments).json();
    case MCPTool::addContextNote:
        return addNote(arguments).json();
    case MCPTool::listContextNotes:
        return listNotes(arguments).json();
    case MCPTool::updateContextNote:
        return updateNote(arguments).json();
    case MCPTool::deleteContextNote:
        return deleteNote(arguments).json();
    case MCPTool::flagContext:
        return flagContext(arguments).json();
    case MCPTool::unflagContext:
        return unflagContext(arguments).json();
    case MCPTool::flagSession:
        return flagSession(arguments).json();
    case MCPTool::unflagSession:
        return unflagSession(arguments).json();
    case MCPTool::getFlowMode:
        return flowMode().json();
    case MCPTool::setFlowMode:
        break; // awaits; callTool runs it itself
    }
    throw std::logic_error("The tool " + std::string(rawValue(tool)) + " does not block");
}

} // namespace quorvel

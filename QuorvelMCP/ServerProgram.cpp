#include "QuorvelMCP/ServerProgram.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Session/QuitSignals.hpp"
#include "QuorvelMCP/ContextTools.hpp"
#include "QuorvelMCP/MCPClientName.hpp"
#include "QuorvelMCP/MCPServer.hpp"
#include "QuorvelMCP/StdioTransport.hpp"

#include <csignal>
#include <iostream>

#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace quorvel::ServerProgram {

const std::string_view instructions
    = "Connects to Quorvel, which records the user's work as contexts. When you start work, pass `status` "
      "`all` to `list_contexts` to find a context for the same work, including closed ones; reopen it with "
      "`reopen_context` if found, otherwise create one with `start_context`. Use one context per piece of "
      "work the user gave you, and do not create separate ones for each step or subagent. Include the issue "
      "number in the name if there is one. When what you are doing changes, update the one line in "
      "`update_context`'s `doing`. Leave notes with `add_context_note` only when the user asks you to in "
      "the conversation or instructions. Notes pile up and Quorvel's analysis does not change them. When "
      "you continue earlier work, read the notes left with `list_context_notes`. To see in detail what was "
      "done in a context, use `get_context`, and to see a day's activities, use `list_activities`. Edit or "
      "delete notes (`update_context_note`, `delete_context_note`), flag or unflag contexts and sessions "
      "(`flag_context`, `unflag_context`, `flag_session`, `unflag_session`), and turn flow mode on or off "
      "(`set_flow_mode`) only when the user asks you to in the conversation or instructions. Call "
      "`close_context` only when the work is done (e.g. PR merged), and do not close it if you are not sure "
      "it is done. `delete_context` cannot be undone, so call it only when the user clearly asked you to "
      "delete it.";

namespace {

boost::asio::awaitable<void> serve(std::shared_ptr<MCPServer> server, std::shared_ptr<ProcessRelay> relay)
{
    co_await server->completion();
    // The change notices of the last calls leave before the process does.
    co_await relay->flush();
}

} // namespace

int run()
{
    QuitSignals::blockBeforeThreadsStart();
    applyPrivateUmask();
    if (!Bundle::main()) {
        std::cerr << outsideBundleMessage << std::flush;
        return 1;
    }
    Log::setDefaultSubsystem(AppChannel::bundleIdentifier());
    // A client that goes away makes writes fail instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        AppChannel::addPeerSuite();
        auto& loop = MainExecutor::defaultContext();
        auto guard = boost::asio::make_work_guard(loop);
        const auto relay = ProcessRelay::shared();
        relay->forward({ ContextStore::didChangeNotification });

        const auto clientName = std::make_shared<MCPClientName>();
        const auto tools = ContextTools::make(ContextTools::Environment::live(relay, clientName));
        StdioTransport transport(STDIN_FILENO, STDOUT_FILENO);
        const auto server = MCPServer::make(
            { std::string(serverName), AppChannel::identity().infoString("CFBundleShortVersionString").value_or("0"),
                std::string(instructions) },
            MainExecutor::get(), [&transport](std::string message) { transport.send(message); });
        server->onListTools([] { return ContextTools::toolList(); });
        server->onCallTool([tools](std::string name, Json arguments) {
            return tools->callTool(std::move(name), std::move(arguments));
        });
        server->onInitialize([clientName](const MCPServer::ClientInfo& client) {
            clientName->set(MCPClientName::agentLabel(client.title, client.name));
        });

        // Told to quit (a client that stops its server, the terminal closing, Ctrl+C), the server
        // ends as at the end of its input: it reads no more and answers what it has read.
        const QuitSignals quitSignals(MainExecutor::get(), [&transport](const QuitSignals::Received& received) {
            Log("mcp").info("Quitting: it received " + received.description());
            transport.stop();
        });
        transport.start(server);
        boost::asio::co_spawn(MainExecutor::get(), serve(server, relay), [&](std::exception_ptr) {
            guard.reset();
            loop.stop();
        });
        loop.run();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "quorvel-mcp could not start: " << error.what() << std::endl;
        return 2;
    }
}

} // namespace quorvel::ServerProgram

#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/OneShot.hpp"
#include "QuorvelMCP/JsonRpc.hpp"
#include "QuorvelMCP/LineSplitter.hpp"

namespace quorvel {

// The server side of the Model Context Protocol for a server that offers tools: JSON-RPC 2.0
// messages, one per line, the initialize handshake with protocol-version negotiation, ping,
// tools/list and tools/call. It does no I/O itself: a transport hands it each line it reads and
// sends each line it gives back (see StdioTransport).
//
//     auto server = MCPServer::make({ "quorvel", "1.2", instructions }, MainExecutor::get(), send);
//     server->onListTools([] { return toolDefinitions; });
//     server->onCallTool([tools](std::string name, Json arguments) { return tools->callTool(name, arguments); });
//     server->onInitialize([](const MCPServer::ClientInfo& client) { ... });
//     transport.start(server);
//     co_await server->completion();   // the client closed the input, every request answered
//
// Confined to its executor: call every member there. Requests are handled concurrently, each in
// a coroutine of its own on that executor; their responses go out as they finish.
//
// What it answers: a line that is not JSON gets a parse error, a message that is not a JSON-RPC
// request an "Invalid Request" error, an unknown method "Method not found", malformed params of
// a known method "Invalid params"; all with a message that says what was wrong, and with the
// request's id whenever it could be read whole, even from a line that breaks after it or from
// the head of a line too long to be read; a message that names its id twice goes by the last,
// however long its line. An answer whose id is null matches no request of the
// client: the official SDK drops it, and its call waits for its time-out, so null stands only
// where no id could be read at all; an id whose token the line's end may have cut is none, since
// it may be another request's. A batch (a JSON
// array of messages) is answered with one array. Notifications, broken ones too, and the peer's
// replies are never answered; a blank line is skipped. A request whose cancellation
// ("notifications/cancelled" with its id) comes while it runs runs to its end (a tool's write
// stays done) but is not answered.
class MCPServer : public std::enable_shared_from_this<MCPServer> {
public:
    // The published protocol revisions this server speaks, oldest first.
    static constexpr std::array<std::string_view, 3> protocolVersions { "2024-11-05", "2025-03-26", "2025-06-18" };
    // The client's revision when this server speaks it, else the newest one it speaks.
    static std::string_view negotiatedVersion(std::string_view requested);

    struct Declaration {
        std::string name;
        std::string version;
        std::optional<std::string> instructions;
    };

    // The client's "clientInfo" from its initialize request; a member that is missing or not a
    // string is absent.
    struct ClientInfo {
        std::optional<std::string> name;
        std::optional<std::string> title;
        std::optional<std::string> version;
    };

    // A tools/call result: one text item, and the error flag for a failed call.
    struct ToolResult {
        std::string text;
        bool isError = false;

        Json json() const;
        friend bool operator==(const ToolResult&, const ToolResult&) = default;
    };

    using ListTools = std::function<Json()>; // the array of tool definitions
    using CallTool = std::function<boost::asio::awaitable<ToolResult>(std::string name, Json arguments)>;
    using InitializeHook = std::function<void(const ClientInfo&)>;
    // Sends one message (compact JSON without a line break).
    using Send = std::function<void(std::string message)>;

    static std::shared_ptr<MCPServer> make(Declaration declaration, Executor executor, Send send);

    MCPServer(const MCPServer&) = delete;
    MCPServer& operator=(const MCPServer&) = delete;

    void onListTools(ListTools handler) { listTools_ = std::move(handler); }
    // The handler answers every call itself, failures as error results; should it throw, the
    // request gets an "Internal error".
    void onCallTool(CallTool handler) { callTool_ = std::move(handler); }
    // Called for every initialize request before it is answered.
    void onInitialize(InitializeHook hook) { initialize_ = std::move(hook); }

    const Executor& executor() const { return executor_; }

    // The transport's side.
    void receive(std::string_view line);
    // A line longer than the transport accepts, which it skipped, with its first and last bytes:
    // answered with the id they name (JsonRpc::idOfOversized), else with null.
    void receiveOversized(std::size_t maxLength, const LineSplitter::Oversized& line);
    void endOfInput();

    // Returns once the input has ended and every request received has been answered.
    boost::asio::awaitable<void> completion();

private:
    MCPServer(Declaration declaration, Executor executor, Send send);

    // Handles one message (not a batch); the response, or nothing for a notification, a reply or
    // a cancelled request.
    boost::asio::awaitable<std::optional<Json>> handle(Json message);
    void heard(const JsonRpc::Notification& notification);
    // Forgets one running request of the id; whether it was cancelled.
    bool endRequest(const std::string& key);
    boost::asio::awaitable<Json> perform(std::string method, Json params);
    Json initialize(const Json& params);
    boost::asio::awaitable<Json> callTool(Json params);
    boost::asio::awaitable<void> answer(Json message);
    boost::asio::awaitable<void> answerBatch(Json messages);

    void send(const Json& message);
    // Sends from a coroutine of its own, in turn behind the requests received before.
    boost::asio::awaitable<void> sendInTurn(Json message);
    void start(boost::asio::awaitable<void> work);
    void finishOne();
    void settle();

    const Declaration declaration_;
    const Executor executor_;
    const Send send_;
    ListTools listTools_;
    CallTool callTool_;
    InitializeHook initialize_;

    // The requests being handled, by their id as canonical JSON (1 and 1.0 are one id).
    struct Running {
        int count = 0;
        bool cancelled = false;
    };
    std::map<std::string, Running> running_;
    int pending_ = 0; // coroutines started and not ended
    bool inputEnded_ = false;
    std::vector<OneShot<void>> completionWaiters_;
};

} // namespace quorvel

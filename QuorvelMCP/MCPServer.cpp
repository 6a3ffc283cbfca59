#include "QuorvelMCP/MCPServer.hpp"

#include "QuorvelMCP/JsonRpc.hpp"

#include <algorithm>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace quorvel {
namespace {

using JsonRpc::ErrorCode;

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The params of a method that takes an object: absent params read as an empty object.
Json objectParams(const std::string& method, Json params)
{
    if (params.is_null())
        return Json::object();
    if (!params.is_object())
        throw JsonRpc::Error(ErrorCode::invalidParams, "The params of " + method + " must be an object.");
    return params;
}

std::string requiredString(const Json& object, const char* key, const std::string& where)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string())
        throw JsonRpc::Error(ErrorCode::invalidParams, where + " must have the string \"" + key + "\".");
    return member->get<std::string>();
}

// A member that is missing or not a string reads as absent.
std::optional<std::string> stringIfAny(const Json& object, const char* key)
{
    const auto member = object.find(key);
    if (member == object.end() || !member->is_string())
        return std::nullopt;
    return member->get<std::string>();
}

} // namespace

std::string_view MCPServer::negotiatedVersion(std::string_view requested)
{
    const auto supported = std::find(protocolVersions.begin(), protocolVersions.end(), requested);
    return supported != protocolVersions.end() ? *supported : protocolVersions.back();
}

Json MCPServer::ToolResult::json() const
{
    Json result { { "content", Json::array({ { { "type", "text" }, { "text", text } } }) } };
    if (isError)
        result["isError"] = true;
    return result;
}

std::shared_ptr<MCPServer> MCPServer::make(Declaration declaration, Executor executor, Send send)
{
    return std::shared_ptr<MCPServer>(new MCPServer(std::move(declaration), std::move(executor), std::move(send)));
}

MCPServer::MCPServer(Declaration declaration, Executor executor, Send send)
    : declaration_(std::move(declaration))
    , executor_(std::move(executor))
    , send_(std::move(send))
{
}

void MCPServer::receive(std::string_view line)
{
    if (isBlank(line))
        return;
    auto parsed = JsonRpc::parse(line);
    if (auto* unreadable = std::get_if<JsonRpc::Unreadable>(&parsed)) {
        start(sendInTurn(JsonRpc::errorResponse(unreadable->id, ErrorCode::parseError, unreadable->reason)));
        return;
    }
    Json message = std::move(std::get<Json>(parsed));
    if (!message.is_array()) {
        start(answer(std::move(message)));
    } else if (message.empty()) {
        start(sendInTurn(
            JsonRpc::errorResponse(nullptr, ErrorCode::invalidRequest, "Invalid Request: the batch is empty.")));
    } else {
        start(answerBatch(std::move(message)));
    }
}

void MCPServer::receiveOversized(std::size_t maxLength, const LineSplitter::Oversized& line)
{
    start(sendInTurn(JsonRpc::errorResponse(JsonRpc::idOfOversized(line.head, line.tail, line.closed, line.ids), ErrorCode::invalidRequest,
        "Invalid Request: the message is longer than " + std::to_string(maxLength) + " bytes and was skipped.")));
}

void MCPServer::endOfInput()
{
    inputEnded_ = true;
    settle();
}

boost::asio::awaitable<void> MCPServer::completion()
{
    if (inputEnded_ && pending_ == 0)
        co_return;
    co_await awaitOneShot<void>([this](OneShot<void> shot) { completionWaiters_.push_back(std::move(shot)); });
}

void MCPServer::start(boost::asio::awaitable<void> work)
{
    ++pending_;
    auto run = [](std::shared_ptr<MCPServer> self, boost::asio::awaitable<void> work) -> boost::asio::awaitable<void> {
        co_await std::move(work);
        self->finishOne();
    };
    boost::asio::co_spawn(executor_, run(shared_from_this(), std::move(work)), boost::asio::detached);
}

void MCPServer::finishOne()
{
    --pending_;
    settle();
}

void MCPServer::settle()
{
    if (!inputEnded_ || pending_ > 0)
        return;
    for (auto& waiter : std::exchange(completionWaiters_, {}))
        waiter.resume();
}

void MCPServer::send(const Json& message)
{
    send_(canonicalJson(message));
}

boost::asio::awaitable<void> MCPServer::sendInTurn(Json message)
{
    send(message);
    co_return;
}

boost::asio::awaitable<void> MCPServer::answer(Json message)
{
    if (auto response = co_await handle(std::move(message)))
        send(*response);
}

boost::asio::awaitable<void> MCPServer::answerBatch(Json messages)
{
    Json responses = Json::array();
    for (auto& message : messages)
        if (auto response = co_await handle(std::move(message)))
            responses.push_back(std::move(*response));
    if (!responses.empty())
        send(responses);
}

boost::asio::awaitable<std::optional<Json>> MCPServer::handle(Json message)
{
    auto classified = JsonRpc::classify(std::move(message));
    if (const auto* invalid = std::get_if<JsonRpc::Invalid>(&classified))
        co_return JsonRpc::errorResponse(invalid->id, ErrorCode::invalidRequest, "Invalid Request: " + invalid->reason);
    if (const auto* notification = std::get_if<JsonRpc::Notification>(&classified)) {
        heard(*notification);
        co_return std::nullopt;
    }
    auto* request = std::get_if<JsonRpc::Request>(&classified);
    if (!request)
        co_return std::nullopt; // replies and broken notifications are not answered

    const std::string key = canonicalJson(request->id);
    ++running_[key].count;
    std::optional<Json> response;
    std::optional<JsonRpc::Error> failure;
    try {
        response = JsonRpc::resultResponse(request->id, co_await perform(request->method, std::move(request->params)));
    } catch (const JsonRpc::Error& error) {
        failure = error;
    } catch (const std::exception& error) {
        failure = JsonRpc::Error(ErrorCode::internalError, std::string("Internal error: ") + error.what());
    }
    if (endRequest(key))
        co_return std::nullopt; // the client has given up on it and would not know the answer
    if (!response)
        response = JsonRpc::errorResponse(request->id, failure->code(), failure->what());
    co_return response;
}

void MCPServer::heard(const JsonRpc::Notification& notification)
{
    if (notification.method != "notifications/cancelled" || !notification.params.is_object())
        return;
    const auto id = notification.params.find("requestId");
    if (id == notification.params.end() || !(id->is_string() || id->is_number()))
        return;
    // A request already answered, or never received, is left alone.
    if (const auto running = running_.find(canonicalJson(*id)); running != running_.end())
        running->second.cancelled = true;
}

bool MCPServer::endRequest(const std::string& key)
{
    const auto running = running_.find(key);
    const bool cancelled = running->second.cancelled;
    if (--running->second.count == 0)
        running_.erase(running);
    return cancelled;
}

boost::asio::awaitable<Json> MCPServer::perform(std::string method, Json params)
{
    if (method == "initialize")
        co_return initialize(objectParams(method, std::move(params)));
    if (method == "ping")
        co_return Json::object();
    if (method == "tools/list" && listTools_) {
        objectParams(method, std::move(params)); // a cursor is ignored: the whole list is one page
        co_return Json { { "tools", listTools_() } };
    }
    if (method == "tools/call" && callTool_)
        co_return co_await callTool(objectParams(method, std::move(params)));
    throw JsonRpc::Error(ErrorCode::methodNotFound, "Method not found: " + method);
}

Json MCPServer::initialize(const Json& params)
{
    const std::string requested = requiredString(params, "protocolVersion", "The params of initialize");
    // What the client says of itself never makes the handshake fail: anything unreadable is absent.
    ClientInfo info;
    if (const auto client = params.find("clientInfo"); client != params.end() && client->is_object())
        info = { stringIfAny(*client, "name"), stringIfAny(*client, "title"), stringIfAny(*client, "version") };
    if (initialize_)
        initialize_(info);

    Json capabilities = Json::object();
    if (listTools_ || callTool_)
        capabilities["tools"] = { { "listChanged", false } };
    Json result { { "protocolVersion", std::string(negotiatedVersion(requested)) },
        { "capabilities", std::move(capabilities) },
        { "serverInfo", { { "name", declaration_.name }, { "version", declaration_.version } } } };
    if (declaration_.instructions)
        result["instructions"] = *declaration_.instructions;
    return result;
}

boost::asio::awaitable<Json> MCPServer::callTool(Json params)
{
    std::string name = requiredString(params, "name", "The params of tools/call");
    Json arguments = Json::object();
    if (const auto member = params.find("arguments"); member != params.end() && !member->is_null()) {
        if (!member->is_object())
            throw JsonRpc::Error(ErrorCode::invalidParams, "The arguments of tools/call must be an object.");
        arguments = std::move(*member);
    }
    const auto result = co_await callTool_(std::move(name), std::move(arguments));
    co_return result.json();
}

} // namespace quorvel

#include "AppSupport/MCPClients/MCPClientConfig.hpp"

#include <filesystem>
#include <system_error>

#include "Foundation/Json.hpp"
#include "Foundation/Url.hpp"

namespace quorvel {
namespace {

[[noreturn]] void invalidFormat()
{
    throw MCPClientConfig::ParseError(MCPClientConfig::ParseError::Code::invalidFormat);
}

// A client's file as its user wrote it: the keys in their order, so that a change of one entry
// leaves the rest of the file as it was.
OrderedJson parsed(std::string_view text)
{
    try {
        return parseOrderedJson(text);
    } catch (const JsonError&) {
        invalidFormat();
    }
}

// The top-level object, checked to hold no "mcpServers" or an object there.
OrderedJson objectForm(std::string_view text)
{
    OrderedJson top = parsed(text);
    if (!top.is_object())
        invalidFormat();
    if (const auto servers = top.find("mcpServers"); servers != top.end() && !servers->is_object())
        invalidFormat();
    return top;
}

// The path as a file URL's path: absolute from the working folder, dot segments removed.
std::string standardizedPath(std::string_view path)
{
    std::string absolute(path);
    if (!absolute.starts_with('/')) {
        std::error_code error;
        const auto folder = std::filesystem::current_path(error);
        absolute = (error ? std::string() : folder.string()) + "/" + absolute;
    }
    return Url::removingDotSegments(absolute);
}

// An entry's program: this installation's server, or anything else.
MCPClientConfig::Registration registrationOfCommand(const OrderedJson& holder, std::string_view serverPath)
{
    if (!holder.is_object())
        return MCPClientConfig::Registration::otherApp;
    const auto command = holder.find("command");
    if (command == holder.end() || !command->is_string())
        return MCPClientConfig::Registration::otherApp;
    return standardizedPath(command->get_ref<const std::string&>()) == standardizedPath(serverPath)
        ? MCPClientConfig::Registration::thisApp
        : MCPClientConfig::Registration::otherApp;
}

std::string written(const OrderedJson& top) { return orderedJson(top, JsonStyle::pretty); }

std::string jsonStringLiteral(std::string_view text) { return canonicalJson(Json(std::string(text))); }

} // namespace

MCPClientConfig::ParseError::ParseError(Code code)
    : std::runtime_error("The MCP client configuration is not in the expected format")
    , code_(code)
{
}

MCPClientConfig::Registration MCPClientConfig::registration(
    std::optional<std::string_view> config, std::string_view serverName, std::string_view serverPath)
{
    if (!config)
        return Registration::absent;
    const OrderedJson top = objectForm(*config);
    const auto servers = top.find("mcpServers");
    if (servers == top.end())
        return Registration::absent;
    const auto entry = servers->find(std::string(serverName));
    if (entry == servers->end())
        return Registration::absent;
    return registrationOfCommand(*entry, serverPath);
}

MCPClientConfig::Registration MCPClientConfig::registrationInList(
    std::string_view list, std::string_view serverName, std::string_view serverPath)
{
    const OrderedJson servers = parsed(list);
    if (!servers.is_array())
        invalidFormat();
    for (const OrderedJson& server : servers) {
        if (!server.is_object())
            continue;
        const auto name = server.find("name");
        if (name == server.end() || !name->is_string() || name->get_ref<const std::string&>() != serverName)
            continue;
        const auto transport = server.find("transport");
        return transport == server.end() ? Registration::otherApp : registrationOfCommand(*transport, serverPath);
    }
    return Registration::absent;
}

std::string MCPClientConfig::registering(
    std::optional<std::string_view> config, std::string_view serverName, std::string_view serverPath)
{
    OrderedJson top = config ? objectForm(*config) : OrderedJson::object();
    OrderedJson& servers = top["mcpServers"]; // null when missing; a new key comes last
    if (servers.is_null())
        servers = OrderedJson::object();
    servers[std::string(serverName)] = OrderedJson { { "command", std::string(serverPath) } };
    return written(top);
}

std::string MCPClientConfig::unregistering(std::string_view config, std::string_view serverName)
{
    OrderedJson top = objectForm(config);
    if (const auto servers = top.find("mcpServers"); servers != top.end())
        servers->erase(std::string(serverName));
    return written(top);
}

std::string MCPClientConfig::snippet(std::string_view serverName, std::string_view serverPath)
{
    return "{\n"
           "  \"mcpServers\": {\n"
           "    "
        + jsonStringLiteral(serverName)
        + ": {\n"
          "      \"command\": "
        + jsonStringLiteral(serverPath)
        + "\n"
          "    }\n"
          "  }\n"
          "}";
}

} // namespace quorvel

#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// The two JSON shapes in which AI clients list their MCP servers: the object form of a client's
// configuration file, whose servers sit under "mcpServers" as name -> {"command": path, ...},
// and the list form a client's command line prints for "mcp list --json", an array of
// {"name": ..., "transport": {"command": path}}. Pure transformations of texts (the files' and
// commands' UTF-8 JSON); MCPClientConfigFile reads and writes the files.
struct MCPClientConfig {
    MCPClientConfig() = delete;

    // No entry under the server's name; an entry for this installation's server; an entry that
    // points elsewhere or cannot be read.
    enum class Registration { absent, thisApp, otherApp };

    // The text is not JSON of the expected top-level shape, or "mcpServers" is not an object.
    class ParseError : public std::runtime_error {
    public:
        enum class Code { invalidFormat };

        explicit ParseError(Code code);
        Code code() const { return code_; }

    private:
        Code code_;
    };

    // How the object form registers `serverName`: an entry whose "command" names the same file
    // as `serverPath` (relative paths from the working folder, dot segments removed) is thisApp.
    // No configuration is absent. Throws ParseError.
    static Registration registration(
        std::optional<std::string_view> config, std::string_view serverName, std::string_view serverPath);
    // The same for the list form: the first element that is an object named `serverName` decides.
    static Registration registrationInList(
        std::string_view list, std::string_view serverName, std::string_view serverPath);

    // The configuration (an empty object when there is none) with the server's entry set to
    // {"command": serverPath}, replacing any entry of that name whole; every other key and server
    // stays where it was (a new entry comes last). Written pretty-printed with unescaped slashes.
    // Throws ParseError.
    static std::string registering(
        std::optional<std::string_view> config, std::string_view serverName, std::string_view serverPath);
    // The configuration without the server's entry ("mcpServers" stays, even when empty),
    // written as registering() writes. Throws ParseError.
    static std::string unregistering(std::string_view config, std::string_view serverName);

    // The configuration to paste by hand: seven lines, no final line feed.
    static std::string snippet(std::string_view serverName, std::string_view serverPath);
};

} // namespace quorvel

#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "AppSupport/MCPClients/MCPClientConfig.hpp"

namespace quorvel {

// An AI client's configuration file in the object form (Claude Desktop's), read and changed in
// the client's place: replaced atomically, keeping the mode it had (0600 for a new file), every
// key but the server's entry kept. Contents are never logged.
class MCPClientConfigFile {
public:
    // How many symbolic links are followed from the configured path.
    static constexpr int maximumLinks = 8;

    // Claude Desktop's configuration: $XDG_CONFIG_HOME/Claude/claude_desktop_config.json.
    static std::filesystem::path claudeDesktopPath();
    // Where Claude Code run with this environment keeps its user-scope servers:
    // $CLAUDE_CONFIG_DIR/.claude.json when the variable is set and not empty, else
    // $HOME/.claude.json (this process's home without HOME).
    static std::filesystem::path claudeCodePath(const std::map<std::string, std::string>& environment);

    explicit MCPClientConfigFile(std::filesystem::path path)
        : path_(std::move(path))
    {
    }

    const std::filesystem::path& path() const { return path_; }

    // Where reads and writes go: the path with up to eight symbolic links followed (a relative
    // link from the link's folder, that folder's own links resolved), so that a configuration
    // that is a link is edited at its target and the link stays.
    std::filesystem::path resolvedPath() const;

    // The file's contents; none when it does not exist. Throws std::filesystem::filesystem_error
    // when it cannot be read.
    std::optional<std::string> read() const;

    // The server's registration in the file (absent when there is no file). Throws
    // MCPClientConfig::ParseError or std::filesystem::filesystem_error.
    MCPClientConfig::Registration registration(std::string_view serverName, std::string_view serverPath) const;

    // Sets the server's entry to {"command": serverPath}, creating the file and its folder when
    // missing. Throws as registration() does; the file is unchanged then.
    void addServer(std::string_view serverName, std::string_view serverPath) const;
    // Removes the server's entry; a missing file stays missing. Throws as addServer() does.
    void removeServer(std::string_view serverName) const;

private:
    static std::optional<std::string> read(const std::filesystem::path& resolved);
    static void write(const std::filesystem::path& resolved, std::string_view contents);

    std::filesystem::path path_;
};

} // namespace quorvel

#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace quorvel {

// The name of the connected MCP client, which notes written through the server carry as their
// agent. Absent until the first initialize request; every later one replaces it. Safe from any
// thread.
class MCPClientName {
public:
    // The longest agent label, in characters (grapheme clusters).
    static constexpr std::size_t maxLength = 64;

    // The agent label of a client's self-declared title and name: each without its control,
    // line-separator and text-direction characters; then the first of them that is not blank,
    // trimmed, else "MCP"; cut to maxLength characters. The label is outside input shown in the
    // app beside every note the client writes, so it is cleaned of what could break or disguise
    // the text around it, and kept short.
    static std::string agentLabel(const std::optional<std::string>& title, const std::optional<std::string>& name);

    void set(std::string name);
    std::optional<std::string> name() const;
    // The stored name, or the label of a client that declared none ("MCP").
    std::string agent() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::string> name_;
};

} // namespace quorvel

#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// A failure of an MCP tool call that is addressed to the agent: argument checks, unknown ids,
// the store that cannot be opened. The dispatch returns its message word for word as the call's
// error result.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message)
        : std::runtime_error(message)
    {
    }

    std::string message() const { return what(); }
};

} // namespace quorvel

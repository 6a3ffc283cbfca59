#pragma once

#include <stdexcept>
#include <string>
#include <variant>

#include "Foundation/Json.hpp"

namespace quorvel::JsonRpc {

// JSON-RPC 2.0 as the MCP standard uses it: requests carry a string or number id, notifications
// carry none, and the peer's replies to our requests carry a result or an error.

enum class ErrorCode : int {
    parseError = -32700,
    invalidRequest = -32600,
    methodNotFound = -32601,
    invalidParams = -32602,
    internalError = -32603,
};

// Thrown by a method's handler to answer with an error response.
class Error : public std::runtime_error {
public:
    Error(ErrorCode code, const std::string& message)
        : std::runtime_error(message)
        , code_(code)
    {
    }
    ErrorCode code() const { return code_; }

private:
    ErrorCode code_;
};

struct Request {
    Json id; // a string or a number
    std::string method;
    Json params; // an object or an array; null when absent
};

struct Notification {
    std::string method;
    Json params;
};

// A result or an error sent back by the peer.
struct Reply { };

// A message that breaks the protocol, to be answered with an "Invalid Request" error for `id`
// (null when the id itself could not be read).
struct Invalid {
    Json id;
    std::string reason;
};

using Message = std::variant<Request, Notification, Reply, Invalid>;

// What one parsed JSON value (not a batch) is; the params are moved out of it, never copied.
Message classify(Json value);

Json resultResponse(const Json& id, Json result);
Json errorResponse(const Json& id, ErrorCode code, const std::string& message);

} // namespace quorvel::JsonRpc

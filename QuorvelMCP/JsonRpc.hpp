#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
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

// A message that is never answered: the peer's reply (a result or an error) to a request of
// ours, or a notification that breaks the protocol, since JSON-RPC answers no notification.
struct Unanswered { };

// A message that breaks the protocol, to be answered with an "Invalid Request" error for `id`
// (null when the id itself could not be read).
struct Invalid {
    Json id;
    std::string reason;
};

using Message = std::variant<Request, Notification, Unanswered, Invalid>;

// What one parsed JSON value (not a batch) is; the params are moved out of it, never copied.
// A message with a string method and no id is a notification however broken it is otherwise.
Message classify(Json value);

// The id of the request that a line which breaks off, or was cut, names before its fault: a
// string or a number of the object at its top whose token ends before the fault (a number at
// the very end may have been cut, so it is none); null otherwise, and for anything but an object.
Json idBeforeFault(std::string_view line);
// The id of a request whose line is too long to be read, from its first and last bytes and the
// number of members named "id" of its object (`ids`): the id its head names whole when the head
// holds all of them, else, when the line's brackets close at its end (`closed`), the id member
// that closes its object ("...,"id":7}", as clients that write the id last send it); null when
// neither names one. A line that names its id twice goes by the last, as when it is parsed
// whole; the tail of a line cut short may end an object inside the request.
Json idOfOversized(std::string_view head, std::string_view tail, bool closed, std::size_t ids);

// A line that is not JSON, with the id of the request it was meant to be when the id was read
// whole before the fault (null otherwise).
struct Unreadable {
    Json id;
    std::string reason;
};

// Parses one line of the transport. An escaped UTF-16 surrogate without its partner ("\ud83d"
// alone, as clients that cut strings by UTF-16 units send) reads as U+FFFD, so such a request is
// answered like any other.
std::variant<Json, Unreadable> parse(std::string_view line);

// The responses. Every text in them but the id, which the client matches as it sent it, is
// without bidirectional embeddings, overrides and isolates (withoutDirectionalFormatting): a
// client shows the texts of its tools' results and errors among its own, and a text the caller
// or any program put into the store could otherwise reorder them there.
Json resultResponse(const Json& id, Json result);
Json errorResponse(const Json& id, ErrorCode code, const std::string& message);

} // namespace quorvel::JsonRpc

#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// What a tracer wants of one account request: headers to put on it, and `finish`, called exactly
// once with the HTTP status, or with none when no HTTP answer arrived (no connection, deadline,
// cancellation). `finish` may be called on any thread.
struct AccountRequestTrace {
    std::map<std::string, std::string> headers;
    std::function<void(std::optional<int> status)> finish;
};

// Reports account requests to error reporting. `route` is the request's path as a template
// without ids, tokens or query ("/v1/contexts/:id/notes"). Usable from any thread.
class AccountRequestTracer {
public:
    virtual ~AccountRequestTracer() = default;
    virtual AccountRequestTrace trace(std::string_view method, std::string_view route) = 0;
};

} // namespace quorvel

#include "QuorvelMCP/JsonRpc.hpp"

namespace quorvel::JsonRpc {
namespace {

bool isValidID(const Json& id)
{
    return id.is_string() || id.is_number();
}

} // namespace

Message classify(Json value)
{
    if (!value.is_object())
        return Invalid { nullptr, "A message must be a JSON object." };
    const auto idMember = value.find("id");
    const bool hasID = idMember != value.end();
    const Json id = hasID && isValidID(*idMember) ? *idMember : Json(nullptr);
    if (hasID && !isValidID(*idMember))
        return Invalid { nullptr, "The id must be a string or a number." };

    const auto version = value.find("jsonrpc");
    if (version == value.end() || *version != "2.0")
        return Invalid { id, "The member \"jsonrpc\" must be \"2.0\"." };

    const auto method = value.find("method");
    if (method == value.end()) {
        if (hasID && (value.contains("result") || value.contains("error")))
            return Reply {};
        return Invalid { id, "A message must have a method, or a result or an error." };
    }
    if (!method->is_string())
        return Invalid { id, "The method must be a string." };

    Json params = nullptr;
    if (const auto member = value.find("params"); member != value.end()) {
        if (!member->is_object() && !member->is_array())
            return Invalid { id, "The params must be an object or an array." };
        params = std::move(*member);
    }
    if (!hasID)
        return Notification { method->get<std::string>(), std::move(params) };
    return Request { id, method->get<std::string>(), std::move(params) };
}

Json resultResponse(const Json& id, Json result)
{
    return Json { { "jsonrpc", "2.0" }, { "id", id }, { "result", std::move(result) } };
}

Json errorResponse(const Json& id, ErrorCode code, const std::string& message)
{
    return Json { { "jsonrpc", "2.0" }, { "id", id },
        { "error", { { "code", static_cast<int>(code) }, { "message", message } } } };
}

} // namespace quorvel::JsonRpc

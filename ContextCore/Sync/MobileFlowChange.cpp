#include "ContextCore/Sync/MobileFlowChange.hpp"

#include "Foundation/Json.hpp"

namespace quorvel {

std::optional<MobileFlowChange> MobileFlowChange::decode(std::string_view body)
{
    const auto json = parseJson(body);
    const auto change = JsonObjectReader(json).optionalObject("change");
    if (!change)
        return std::nullopt;
    return MobileFlowChange {change->boolean("on"), change->int64("requestedAt")};
}

Date MobileFlowChange::requestedDate() const { return Date(static_cast<double>(requestedAt) / 1000); }

} // namespace quorvel

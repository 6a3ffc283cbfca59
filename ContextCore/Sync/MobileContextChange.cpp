#include "ContextCore/Sync/MobileContextChange.hpp"

#include "Foundation/RawValueJson.hpp"

namespace quorvel {

std::vector<MobileContextChange> MobileContextChange::decode(std::string_view body)
{
    const auto json = parseJson(body);
    std::vector<MobileContextChange> changes;
    for (const auto& element : JsonObjectReader(json).array("changes")) {
        const JsonObjectReader item(element, "changes[]");
        MobileContextChange change;
        change.contextId = item.int64("contextId");
        if (item.contains("status"))
            change.status = rawValueMember<Status>(item, "status");
        change.pinned = item.optionalBoolean("pinned");
        change.requestedAt = item.int64("requestedAt");
        changes.push_back(change);
    }
    return changes;
}

Date MobileContextChange::requestedDate() const { return Date(static_cast<double>(requestedAt) / 1000); }

std::optional<StatusTiming::State> MobileContextChange::newState(const StatusTiming::State& state) const
{
    const auto changedAt = requestedDate().ceiledToSecond();
    auto next = state;
    if (status == Status::closed && !state.isClosed) {
        next.isClosed = true;
        next.changedAt = changedAt;
        next.isPinned = false;
        next.isClosedExplicitly = true;
    } else if (status == Status::open && state.isClosed) {
        next.isClosed = false;
        next.changedAt = changedAt;
        next.isPinned = state.isProductive;
        next.isClosedExplicitly = false;
    }
    if (pinned && !next.isClosed && next.isPinned != *pinned) {
        next.isPinned = *pinned;
        if (!*pinned)
            next.changedAt = changedAt;
    }
    if (next == state)
        return std::nullopt;
    return next;
}

} // namespace quorvel

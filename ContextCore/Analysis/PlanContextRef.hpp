#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace quorvel {

// A context named by an analysis plan: a stored one by id, or one of the plan's new contexts by
// its key. Plans call it BatchPlan::ContextRef.
struct PlanContextRef {
    struct Existing {
        std::int64_t id = 0;

        friend auto operator<=>(const Existing&, const Existing&) = default;
    };
    struct New {
        std::string key;

        friend auto operator<=>(const New&, const New&) = default;
    };

    std::variant<Existing, New> value;

    static PlanContextRef existing(std::int64_t id) { return { Existing { id } }; }
    static PlanContextRef newContext(std::string key) { return { New { std::move(key) } }; }

    std::optional<std::int64_t> existingID() const
    {
        const auto* existing = std::get_if<Existing>(&value);
        return existing ? std::optional(existing->id) : std::nullopt;
    }
    const std::string* newKey() const
    {
        const auto* created = std::get_if<New>(&value);
        return created ? &created->key : nullptr;
    }

    friend auto operator<=>(const PlanContextRef&, const PlanContextRef&) = default;
};

// Combines the case number and then the payload, the way the plans' references hash.
inline std::size_t hashCase(std::size_t caseNumber, std::size_t payloadHash)
{
    return std::hash<std::size_t> {}(caseNumber) ^ (payloadHash + 0x9e3779b97f4a7c15ULL + (caseNumber << 6));
}

} // namespace quorvel

template <> struct std::hash<quorvel::PlanContextRef> {
    std::size_t operator()(const quorvel::PlanContextRef& ref) const
    {
        if (const auto id = ref.existingID())
            return quorvel::hashCase(0, std::hash<std::int64_t> {}(*id));
        return quorvel::hashCase(1, std::hash<std::string> {}(*ref.newKey()));
    }
};

#include "ContextCore/Rules/PromptKeys.hpp"

namespace quorvel {

PromptKeys::PromptKeys(std::string_view prefix, std::span<const std::int64_t> ids)
{
    for (std::size_t position = 1; position <= ids.size(); ++position) {
        const std::int64_t id = ids[position - 1];
        std::string key = std::string(prefix) + std::to_string(position);
        keys_.try_emplace(id, key);
        ids_.emplace(std::move(key), id);
    }
}

std::optional<std::string> PromptKeys::key(std::int64_t id) const
{
    const auto found = keys_.find(id);
    return found == keys_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::int64_t> PromptKeys::id(std::string_view key) const
{
    const auto found = ids_.find(key);
    return found == ids_.end() ? std::nullopt : std::optional(found->second);
}

} // namespace quorvel

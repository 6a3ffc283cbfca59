#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// The short keys one model request gives its rows ("c1", "c2" for contexts, "a1" for
// activities, "p1" for projects) and the row ids behind them. Keys match exactly.
class PromptKeys {
public:
    PromptKeys() = default;
    // The key of a row is the prefix and its 1-based position; an id listed twice gets both
    // keys, and its own key is that of its first position.
    PromptKeys(std::string_view prefix, std::span<const std::int64_t> ids);

    std::optional<std::string> key(std::int64_t id) const;
    std::optional<std::int64_t> id(std::string_view key) const;
    bool isEmpty() const { return ids_.empty(); }

    const std::map<std::int64_t, std::string>& keys() const { return keys_; }
    const std::map<std::string, std::int64_t, std::less<>>& ids() const { return ids_; }

private:
    std::map<std::int64_t, std::string> keys_;
    std::map<std::string, std::int64_t, std::less<>> ids_;
};

} // namespace quorvel

#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

// A picker's shown value: the whole number stored under the key when it is one of the choices,
// else the fallback. The stored value itself stays as it is.
inline int storedChoice(const UserDefaults& defaults, std::string_view key, std::span<const int> choices, int fallback)
{
    const auto stored = defaults.object(key);
    const auto* value = stored ? stored->getIf<std::int64_t>() : nullptr;
    if (value && std::ranges::find(choices, *value) != choices.end())
        return static_cast<int>(*value);
    return fallback;
}

} // namespace quorvel

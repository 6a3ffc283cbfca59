#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel {

// The case of an enumeration whose raw value (`rawValue(case)`) is exactly `text`.
template <class Enum, std::size_t count>
std::optional<Enum> caseWithRawValue(const std::array<Enum, count>& cases, std::string_view text)
{
    for (const Enum value : cases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace quorvel

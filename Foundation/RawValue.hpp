#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace quorvel {

// One case of an enumeration with raw values, and the raw value that stands for it outside the
// program (stored settings, JSON, model texts).
template <typename Enum, typename Raw = std::string_view> struct RawValueCase {
    Enum value;
    Raw raw;
};

// An enumeration takes part by declaring, in its own namespace, a constexpr function that lists
// all its cases in declaration order (found by argument-dependent lookup):
//
//     constexpr auto rawValueTable(Color)
//     {
//         return std::to_array<RawValueCase<Color>>({{Color::red, "red"}, {Color::green, "green"}});
//     }
template <typename Enum>
concept RawValueEnum = std::is_enum_v<Enum> && requires
{
    rawValueTable(Enum {});
};

template <RawValueEnum Enum> using RawValueOf = decltype(rawValueTable(Enum {})[0].raw);

template <RawValueEnum Enum> constexpr RawValueOf<Enum> rawValue(Enum value)
{
    for (const auto& entry : rawValueTable(Enum {})) {
        if (entry.value == value)
            return entry.raw;
    }
    return {};
}

// The case whose raw value equals `raw` exactly; none for any other value.
template <RawValueEnum Enum> constexpr std::optional<Enum> fromRawValue(RawValueOf<Enum> raw)
{
    for (const auto& entry : rawValueTable(Enum {})) {
        if (entry.raw == raw)
            return entry.value;
    }
    return std::nullopt;
}

// Every case, in declaration order.
template <RawValueEnum Enum> constexpr auto allCases()
{
    constexpr auto table = rawValueTable(Enum {});
    std::array<Enum, table.size()> cases {};
    for (std::size_t index = 0; index < table.size(); ++index)
        cases[index] = table[index].value;
    return cases;
}

} // namespace quorvel

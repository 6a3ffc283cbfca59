#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "Foundation/Json.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

template <RawValueEnum Enum> Json rawValueJson(Enum value)
{
    if constexpr (std::is_same_v<RawValueOf<Enum>, std::string_view>)
        return std::string(rawValue(value));
    else
        return rawValue(value);
}

// The case whose raw value the JSON value holds; throws JsonError naming `path` for a value of
// the wrong kind or an unknown raw value.
template <RawValueEnum Enum> Enum rawValueFromJson(const Json& json, const std::string& path)
{
    if constexpr (std::is_same_v<RawValueOf<Enum>, std::string_view>) {
        const auto text = jsonString(json);
        if (!text)
            throw JsonError(path + ": expected a string");
        if (const auto value = fromRawValue<Enum>(*text))
            return *value;
        throw JsonError(path + ": unknown value \"" + *text + "\"");
    } else {
        const auto number = jsonInt64(json);
        if (!number)
            throw JsonError(path + ": expected an integer");
        if (const auto value = fromRawValue<Enum>(static_cast<RawValueOf<Enum>>(*number)))
            return *value;
        throw JsonError(path + ": unknown value " + std::to_string(*number));
    }
}

template <RawValueEnum Enum> Enum rawValueMember(const JsonObjectReader& reader, std::string_view key)
{
    const std::string path = reader.path().empty() ? std::string(key) : reader.path() + "." + std::string(key);
    const Json* member = reader.find(key);
    if (!member)
        throw JsonError(path + ": missing");
    return rawValueFromJson<Enum>(*member, path);
}

} // namespace quorvel

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Json.hpp"

// Lists of records that write themselves with `json()` and read themselves with
// `Item::fromJson(json, path)`, as members of a JSON object.
namespace quorvel::JsonItems {

template <typename Item> Json array(const std::vector<Item>& items)
{
    Json result = Json::array();
    for (const Item& item : items)
        result.push_back(item.json());
    return result;
}

// Reads every element of a JSON array; error texts name the element ("moves[2]").
template <typename Item> std::vector<Item> read(const Json& array, const std::string& path)
{
    std::vector<Item> result;
    result.reserve(array.size());
    for (std::size_t index = 0; index < array.size(); ++index)
        result.push_back(Item::fromJson(array[index], path + "[" + std::to_string(index) + "]"));
    return result;
}

inline std::string memberPath(const JsonObjectReader& reader, std::string_view key)
{
    return reader.path().empty() ? std::string(key) : reader.path() + "." + std::string(key);
}

// The array member `key`, required. Throws JsonError.
template <typename Item> std::vector<Item> member(const JsonObjectReader& reader, std::string_view key)
{
    return read<Item>(reader.array(key), memberPath(reader, key));
}

// The array member `key`; none when it is absent or null. Throws JsonError.
template <typename Item>
std::optional<std::vector<Item>> optionalMember(const JsonObjectReader& reader, std::string_view key)
{
    const Json* array = reader.optionalArray(key);
    if (!array)
        return std::nullopt;
    return read<Item>(*array, memberPath(reader, key));
}

} // namespace quorvel::JsonItems

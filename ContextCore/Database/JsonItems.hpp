#pragma once

#include <optional>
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

// The array member `key`, required; error texts name the element ("moves[2]"). Throws JsonError.
template <typename Item> std::vector<Item> member(const JsonObjectReader& reader, std::string_view key)
{
    return reader.objects(
        key, [](const JsonObjectReader& element) { return Item::fromJson(element.json(), element.path()); });
}

// The array member `key`; none when it is absent or null. Throws JsonError.
template <typename Item>
std::optional<std::vector<Item>> optionalMember(const JsonObjectReader& reader, std::string_view key)
{
    if (!reader.contains(key))
        return std::nullopt;
    return member<Item>(reader, key);
}

} // namespace quorvel::JsonItems

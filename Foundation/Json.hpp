#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/JsonFwd.hpp"

namespace quorvel {

// A JSON text that does not parse, or a value of the wrong kind or range.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class JsonStyle {
    compact, // {"a":1,"b":[true,null]}
    pretty, // two-space indent, "key" : value
};

// The one JSON writer for every place that needs stable bytes: sorted keys, slashes unescaped,
// non-ASCII kept as UTF-8, whole doubles written without a fraction. Throws JsonError for NaN
// and infinities.
std::string canonicalJson(const Json& value, JsonStyle style = JsonStyle::compact);

// The canonical writer's layout for a value whose keys keep their insertion order.
std::string orderedJson(const OrderedJson& value, JsonStyle style = JsonStyle::pretty);

// Parses a whole JSON text; throws JsonError with the parser's position on failure.
Json parseJson(std::string_view text);
// The same, keeping the objects' keys in the order the text has them: for files that people
// write, which are changed in place.
OrderedJson parseOrderedJson(std::string_view text);

// Strict value readers: a wrong kind or an out-of-range number is absent, never converted.
// An integer is any integral number within the signed 64-bit range (3.0 is 3, 3.5 is not).
std::optional<std::int64_t> jsonInt64(const Json& value);
std::optional<double> jsonDouble(const Json& value); // any number
std::optional<bool> jsonBool(const Json& value);
std::optional<std::string> jsonString(const Json& value);

// The value, or null when it is absent.
template <typename Value> Json jsonOrNull(const std::optional<Value>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

// Reads the members of one JSON object and throws JsonError naming the member when a value
// is missing or has the wrong kind. The optional readers treat absent and null alike.
class JsonObjectReader {
public:
    // Throws JsonError unless `object` is a JSON object. `path` prefixes error texts.
    explicit JsonObjectReader(const Json& object, std::string path = {});

    bool contains(std::string_view key) const; // present and not null
    const Json* find(std::string_view key) const; // present (null included)

    std::string string(std::string_view key) const;
    std::int64_t int64(std::string_view key) const;
    double number(std::string_view key) const;
    bool boolean(std::string_view key) const;
    const Json& array(std::string_view key) const;
    std::vector<std::string> strings(std::string_view key) const; // an array of strings only
    // An array of objects, each read by `read(const JsonObjectReader&)`; errors name the element.
    template <typename Read> auto objects(std::string_view key, Read&& read) const;
    JsonObjectReader object(std::string_view key) const;

    std::optional<std::string> optionalString(std::string_view key) const;
    std::optional<std::int64_t> optionalInt64(std::string_view key) const;
    std::optional<double> optionalNumber(std::string_view key) const;
    std::optional<bool> optionalBoolean(std::string_view key) const;
    const Json* optionalArray(std::string_view key) const;
    std::optional<JsonObjectReader> optionalObject(std::string_view key) const;

    const Json& json() const { return *object_; }
    const std::string& path() const { return path_; }

private:
    const Json& require(std::string_view key) const;
    [[noreturn]] void fail(std::string_view key, std::string_view expected) const;
    std::string memberPath(std::string_view key) const;

    const Json* object_;
    std::string path_;
};

template <typename Read> auto JsonObjectReader::objects(std::string_view key, Read&& read) const
{
    const Json& elements = array(key);
    std::vector<std::invoke_result_t<Read&, const JsonObjectReader&>> result;
    result.reserve(elements.size());
    for (std::size_t index = 0; index < elements.size(); ++index)
        result.push_back(read(JsonObjectReader(elements[index], memberPath(key) + "[" + std::to_string(index) + "]")));
    return result;
}

} // namespace quorvel

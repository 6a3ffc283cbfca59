#include "Foundation/Json.hpp"

#include "Foundation/Utf8.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorvel {
namespace {

void writeEscaped(std::string& out, std::string_view text)
{
    out += '"';
    // Runs of characters that need no escape (nearly all of a text, all of a base64 picture) go
    // out in one piece.
    std::size_t run = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text, run, at - run);
        run = at + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
        }
    }
    out.append(text, run);
    out += '"';
}

void writeString(std::string& out, const std::string& input)
{
    // Ill-formed UTF-8 becomes U+FFFD so the output always parses back.
    if (isValidUtf8(input))
        writeEscaped(out, input);
    else
        writeEscaped(out, validUtf8(input));
}

void writeDouble(std::string& out, double value)
{
    if (!std::isfinite(value))
        throw JsonError("JSON cannot hold a non-finite number");
    char buffer[64];
    // Whole values within the exactly representable range are written as integers.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        out.append(buffer, result.ptr);
        return;
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void newline(std::string& out, JsonStyle style, int depth)
{
    if (style != JsonStyle::pretty)
        return;
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// Objects come out in the order the value holds them: sorted for Json, as inserted for
// OrderedJson.
template <class Value> void write(std::string& out, const Value& value, JsonStyle style, int depth)
{
    switch (value.type()) {
    case Value::value_t::null: out += "null"; break;
    case Value::value_t::boolean: out += value.template get<bool>() ? "true" : "false"; break;
    case Value::value_t::number_integer: out += std::to_string(value.template get<std::int64_t>()); break;
    case Value::value_t::number_unsigned: out += std::to_string(value.template get<std::uint64_t>()); break;
    case Value::value_t::number_float: writeDouble(out, value.template get<double>()); break;
    case Value::value_t::string: writeString(out, value.template get_ref<const std::string&>()); break;
    case Value::value_t::array: {
        if (value.empty()) {
            out += "[]";
            break;
        }
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += ',';
            first = false;
            newline(out, style, depth + 1);
            write(out, element, style, depth + 1);
        }
        newline(out, style, depth);
        out += ']';
        break;
    }
    case Value::value_t::object: {
        if (value.empty()) {
            out += "{}";
            break;
        }
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            newline(out, style, depth + 1);
            writeString(out, key);
            out += style == JsonStyle::pretty ? " : " : ":";
            write(out, element, style, depth + 1);
        }
        newline(out, style, depth);
        out += '}';
        break;
    }
    case Value::value_t::binary: throw JsonError("JSON cannot hold binary values");
    case Value::value_t::discarded: throw JsonError("JSON value was discarded");
    }
}

// The deepest nesting of arrays and objects that parseJson takes; far beyond every format read
// here, and shallow enough for the recursive walks over a parsed value.
constexpr std::size_t maxJsonDepth = 256;

// Refuses what the parser would read wrongly or too deep: a NUL byte, which never belongs in
// JSON text and which the parser's lexer takes for the end of the input (so whatever follows it
// would be dropped unseen), and arrays and objects nested deeper than maxJsonDepth. Brackets
// inside strings do not count; text that is not JSON at all is left to the parser.
void checkText(std::string_view text)
{
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        throw JsonError("invalid JSON: a NUL byte at byte " + std::to_string(nul + 1));
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        const char c = text[offset];
        if (inString) {
            if (c == '\\')
                ++offset;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxJsonDepth)
                throw JsonError("invalid JSON: arrays and objects nest deeper than " + std::to_string(maxJsonDepth)
                    + " levels at byte " + std::to_string(offset + 1));
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

} // namespace

std::string canonicalJson(const Json& value, JsonStyle style)
{
    std::string out;
    write(out, value, style, 0);
    return out;
}

std::string orderedJson(const OrderedJson& value, JsonStyle style)
{
    std::string out;
    write(out, value, style, 0);
    return out;
}

namespace {

// Text nested deeper than maxJsonDepth, or holding a NUL byte anywhere, is refused before
// anything is built from it: every reader of outside input is bounded here.
template <typename Value> Value parsedJson(std::string_view text)
{
    checkText(text);
    try {
        return Value::parse(text);
    } catch (const typename Value::exception& error) {
        // Parse errors, and numbers beyond a double's range ("1e400"), which nlohmann reports as out_of_range.
        throw JsonError(std::string("invalid JSON: ") + error.what());
    }
}

} // namespace

Json parseJson(std::string_view text)
{
    return parsedJson<Json>(text);
}

OrderedJson parseOrderedJson(std::string_view text)
{
    return parsedJson<OrderedJson>(text);
}

std::optional<std::int64_t> jsonInt64(const Json& value)
{
    // is_number_integer() is also true for unsigned values, so those come first.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 is the first double outside the range; -2^63 is inside.
        if (!std::isfinite(number) || number != std::trunc(number) || number >= 9223372036854775808.0
            || number < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<double> jsonDouble(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    return value.get<double>();
}

std::optional<bool> jsonBool(const Json& value)
{
    if (!value.is_boolean())
        return std::nullopt;
    return value.get<bool>();
}

std::optional<std::string> jsonString(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

JsonObjectReader::JsonObjectReader(const Json& object, std::string path)
    : object_(&object), path_(std::move(path))
{
    if (!object.is_object())
        throw JsonError((path_.empty() ? std::string("value") : path_) + ": expected an object");
}

std::string JsonObjectReader::memberPath(std::string_view key) const
{
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonObjectReader::fail(std::string_view key, std::string_view expected) const
{
    throw JsonError(memberPath(key) + ": expected " + std::string(expected));
}

const Json* JsonObjectReader::find(std::string_view key) const
{
    const auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

bool JsonObjectReader::contains(std::string_view key) const
{
    const Json* value = find(key);
    return value && !value->is_null();
}

const Json& JsonObjectReader::require(std::string_view key) const
{
    const Json* value = find(key);
    if (!value)
        throw JsonError(memberPath(key) + ": missing");
    return *value;
}

std::string JsonObjectReader::string(std::string_view key) const
{
    if (auto value = jsonString(require(key)))
        return *std::move(value);
    fail(key, "a string");
}

std::int64_t JsonObjectReader::int64(std::string_view key) const
{
    if (auto value = jsonInt64(require(key)))
        return *value;
    fail(key, "an integer");
}

double JsonObjectReader::number(std::string_view key) const
{
    if (auto value = jsonDouble(require(key)))
        return *value;
    fail(key, "a number");
}

bool JsonObjectReader::boolean(std::string_view key) const
{
    if (auto value = jsonBool(require(key)))
        return *value;
    fail(key, "a boolean");
}

const Json& JsonObjectReader::array(std::string_view key) const
{
    const Json& value = require(key);
    if (!value.is_array())
        fail(key, "an array");
    return value;
}

std::vector<std::string> JsonObjectReader::strings(std::string_view key) const
{
    const Json& values = array(key);
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const Json& value : values) {
        auto text = jsonString(value);
        if (!text)
            fail(key, "an array of strings");
        texts.push_back(*std::move(text));
    }
    return texts;
}

JsonObjectReader JsonObjectReader::object(std::string_view key) const
{
    const Json& value = require(key);
    if (!value.is_object())
        fail(key, "an object");
    return JsonObjectReader(value, memberPath(key));
}

std::optional<std::string> JsonObjectReader::optionalString(std::string_view key) const
{
    return contains(key) ? std::optional(string(key)) : std::nullopt;
}

std::optional<std::int64_t> JsonObjectReader::optionalInt64(std::string_view key) const
{
    return contains(key) ? std::optional(int64(key)) : std::nullopt;
}

std::optional<double> JsonObjectReader::optionalNumber(std::string_view key) const
{
    return contains(key) ? std::optional(number(key)) : std::nullopt;
}

std::optional<bool> JsonObjectReader::optionalBoolean(std::string_view key) const
{
    return contains(key) ? std::optional(boolean(key)) : std::nullopt;
}

const Json* JsonObjectReader::optionalArray(std::string_view key) const
{
    return contains(key) ? &array(key) : nullptr;
}

std::optional<JsonObjectReader> JsonObjectReader::optionalObject(std::string_view key) const
{
    if (!contains(key))
        return std::nullopt;
    return object(key);
}

} // namespace quorvel

#include "Platform/Settings/SettingsValue.hpp"

#include "Foundation/Json.hpp"
#include "Platform/Settings/SettingsError.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorvel {
namespace {

constexpr std::string_view dateTag = "$date";
constexpr std::string_view dataTag = "$data";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view skipSpaces(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

bool textBoolValue(std::string_view text)
{
    text = skipSpaces(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    while (!text.empty() && text.front() == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const char c = text.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::int64_t textIntegerValue(std::string_view text)
{
    text = skipSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Accumulated as a negative number, whose range is one larger.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        if (value < (lowest + digit) / 10) {
            value = lowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

double textDoubleValue(std::string_view text)
{
    text = skipSpaces(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9')))
        return 0;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

std::int64_t truncatedInteger(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

double finite(double value, const char* what)
{
    if (!std::isfinite(value))
        throw SettingsError(
            SettingsError::Code::invalidValue, std::string("a settings file cannot hold a non-finite ") + what);
    return value;
}

Json tagged(std::string_view tag, Json payload)
{
    Json object = Json::object();
    object[std::string(tag)] = std::move(payload);
    return object;
}

} // namespace

SettingsValue::SettingsValue(const std::vector<std::string>& texts) : storage_(Array(texts.begin(), texts.end())) {}

void SettingsValue::throwOutOfRange()
{
    throw SettingsError(SettingsError::Code::invalidValue, "an integer setting must lie in the signed 64-bit range");
}

bool SettingsValue::boolValue() const
{
    if (const auto* value = getIf<bool>())
        return *value;
    if (const auto* value = getIf<std::int64_t>())
        return *value != 0;
    if (const auto* value = getIf<double>())
        return *value != 0;
    if (const auto* value = getIf<std::string>())
        return textBoolValue(*value);
    return false;
}

std::int64_t SettingsValue::integerValue() const
{
    if (const auto* value = getIf<bool>())
        return *value ? 1 : 0;
    if (const auto* value = getIf<std::int64_t>())
        return *value;
    if (const auto* value = getIf<double>())
        return truncatedInteger(*value);
    if (const auto* value = getIf<std::string>())
        return textIntegerValue(*value);
    return 0;
}

double SettingsValue::doubleValue() const
{
    if (const auto* value = getIf<bool>())
        return *value ? 1 : 0;
    if (const auto* value = getIf<std::int64_t>())
        return static_cast<double>(*value);
    if (const auto* value = getIf<double>())
        return *value;
    if (const auto* value = getIf<std::string>())
        return textDoubleValue(*value);
    return 0;
}

std::optional<std::vector<std::string>> SettingsValue::stringArray() const
{
    const auto* array = getIf<Array>();
    if (!array)
        return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(array->size());
    for (const auto& element : *array) {
        const auto* text = element.getIf<std::string>();
        if (!text)
            return std::nullopt;
        texts.push_back(*text);
    }
    return texts;
}

Json SettingsValue::toJson() const
{
    if (const auto* value = getIf<bool>())
        return *value;
    if (const auto* value = getIf<std::int64_t>())
        return *value;
    if (const auto* value = getIf<double>())
        return finite(*value, "number");
    if (const auto* value = getIf<std::string>())
        return *value;
    if (const auto* value = getIf<Date>())
        return tagged(dateTag, finite(value->secondsSince1970(), "date"));
    if (const auto* value = getIf<Bytes>())
        return tagged(dataTag, base64Encode(*value));
    if (const auto* value = getIf<Array>()) {
        Json array = Json::array();
        for (const auto& element : *value)
            array.push_back(element.toJson());
        return array;
    }
    const auto& dictionary = std::get<Dictionary>(storage_);
    if (dictionary.size() == 1 && (dictionary.contains(dateTag) || dictionary.contains(dataTag)))
        throw SettingsError(SettingsError::Code::invalidValue,
            "a settings dictionary whose only key is \"$date\" or \"$data\" would read back as a date or data");
    Json object = Json::object();
    for (const auto& [key, element] : dictionary)
        object[key] = element.toJson();
    return object;
}

std::optional<SettingsValue> SettingsValue::fromJson(const Json& json)
{
    switch (json.type()) {
    case Json::value_t::boolean: return SettingsValue(json.get<bool>());
    case Json::value_t::number_integer: return SettingsValue(json.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        if (const auto value = jsonInt64(json))
            return SettingsValue(*value);
        return SettingsValue(json.get<double>());
    }
    case Json::value_t::number_float: return SettingsValue(json.get<double>());
    case Json::value_t::string: return SettingsValue(json.get<std::string>());
    case Json::value_t::array: {
        Array array;
        array.reserve(json.size());
        for (const auto& element : json) {
            auto value = fromJson(element);
            if (!value)
                return std::nullopt;
            array.push_back(*std::move(value));
        }
        return SettingsValue(std::move(array));
    }
    case Json::value_t::object: {
        if (json.size() == 1) {
            if (const auto tagged = json.find(dateTag); tagged != json.end()) {
                if (!tagged->is_number())
                    return std::nullopt;
                return SettingsValue(Date(tagged->get<double>()));
            }
            if (const auto tagged = json.find(dataTag); tagged != json.end()) {
                const auto bytes
                    = tagged->is_string() ? base64Decode(tagged->get_ref<const std::string&>()) : std::nullopt;
                if (!bytes)
                    return std::nullopt;
                return SettingsValue(*bytes);
            }
        }
        Dictionary dictionary;
        for (const auto& [key, element] : json.items()) {
            auto value = fromJson(element);
            if (!value)
                return std::nullopt;
            dictionary.emplace(key, *std::move(value));
        }
        return SettingsValue(std::move(dictionary));
    }
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace quorvel

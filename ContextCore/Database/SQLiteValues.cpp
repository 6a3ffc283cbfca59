#include "ContextCore/Database/SQLiteValues.hpp"

#include <cmath>
#include <limits>

#include "Foundation/Json.hpp"

namespace quorvel::SQLiteValues {

SQLiteConnection::Value jsonArray(std::span<const std::string> texts)
{
    const Json array(std::vector<std::string>(texts.begin(), texts.end()));
    const std::string compact = array.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string text;
    text.reserve(compact.size());
    for (const char character : compact) {
        // A slash is never part of an escape sequence, so every one stands in a string.
        if (character == '/')
            text += '\\';
        text += character;
    }
    return text;
}

std::vector<std::string> textsOfJsonArray(std::string_view text)
{
    try {
        const Json array = parseJson(text);
        if (!array.is_array())
            return {};
        std::vector<std::string> texts;
        texts.reserve(array.size());
        for (const Json& element : array) {
            if (!element.is_string())
                return {};
            texts.push_back(element.get<std::string>());
        }
        return texts;
    } catch (const JsonError&) {
        return {};
    }
}

std::int64_t wholeSeconds(Date date)
{
    // Dates beyond what 64-bit seconds can hold (or not a number) are no valid store times; they
    // are kept to the range rather than left to an undefined conversion.
    const double seconds = std::floor(date.secondsSince1970());
    if (!(seconds > -9.2e18))
        return std::numeric_limits<std::int64_t>::min();
    if (seconds >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(seconds);
}

SQLiteConnection::Value seconds(const std::optional<Date>& date)
{
    if (!date)
        return nullptr;
    return wholeSeconds(*date);
}

SQLiteConnection::Value optionalText(const std::optional<std::string>& text)
{
    if (!text)
        return nullptr;
    return *text;
}

SQLiteConnection::Value optionalInt64(const std::optional<std::int64_t>& value)
{
    if (!value)
        return nullptr;
    return *value;
}

std::optional<Date> optionalDate(const SQLiteConnection::Row& row, int column)
{
    const auto value = row.optionalInt64(column);
    if (!value)
        return std::nullopt;
    return date(*value);
}

} // namespace quorvel::SQLiteValues

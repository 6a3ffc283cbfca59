#include "ContextCore/SQLiteValues.hpp"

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

} // namespace quorvel::SQLiteValues

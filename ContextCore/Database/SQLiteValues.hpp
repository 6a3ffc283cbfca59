#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Date.hpp"

// How the store writes and reads its values: dates as whole Unix seconds rounded down, booleans
// as 1 or 0, absent optionals as NULL, lists of texts as JSON arrays.
namespace quorvel::SQLiteValues {

// The text of a list column such as an activity's clues: a JSON array of the texts in order,
// without spaces, forward slashes escaped ("[\"a\\/b\"]"), ill-formed UTF-8 repaired.
SQLiteConnection::Value jsonArray(std::span<const std::string> texts);
// The texts of a list column; text that is not a JSON array of strings gives an empty list.
std::vector<std::string> textsOfJsonArray(std::string_view text);

std::int64_t wholeSeconds(Date date);
inline SQLiteConnection::Value seconds(Date date)
{
    return wholeSeconds(date);
}
SQLiteConnection::Value seconds(const std::optional<Date>& date);
inline SQLiteConnection::Value flag(bool value)
{
    return std::int64_t { value ? 1 : 0 };
}
SQLiteConnection::Value optionalText(const std::optional<std::string>& text);
SQLiteConnection::Value optionalInt64(const std::optional<std::int64_t>& value);

// A date from whole Unix seconds.
inline Date date(std::int64_t seconds)
{
    return Date(static_cast<double>(seconds));
}
// The column as a date from whole seconds; nothing for NULL.
std::optional<Date> optionalDate(const SQLiteConnection::Row& row, int column);

} // namespace quorvel::SQLiteValues

#pragma once

// STAND-INS until Foundation's Unicode text helpers (Foundation/Text.hpp) are merged: ASCII-only
// versions under the same names. Remove this file and include Foundation/Text.hpp instead.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

inline std::string trimmingWhitespaceAndNewlines(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

inline std::string lowercased(std::string_view text)
{
    std::string result(text);
    for (char& character : result) {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    return result;
}

inline std::size_t graphemeCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

} // namespace quorvel

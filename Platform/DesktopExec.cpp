#include "Platform/DesktopExec.hpp"

#include <utility>

namespace quorvel {
namespace {

constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#`";

bool needsQuotes(std::string_view argument)
{
    return argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
}

// One argument in Exec quoting, before the string escapes.
std::string quoted(std::string_view argument)
{
    std::string result;
    const bool quote = needsQuotes(argument);
    if (quote)
        result += '"';
    for (const char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            result += '\\';
        result += c;
        if (c == '%')
            result += '%';
    }
    if (quote)
        result += '"';
    return result;
}

} // namespace

std::string DesktopExec::escapeString(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '\n': result += "\\n"; break;
        case '\t': result += "\\t"; break;
        case '\r': result += "\\r"; break;
        default: result += c;
        }
    }
    return result;
}

std::string DesktopExec::unescapeString(std::string_view value)
{
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i]) {
        case '\\': result += '\\'; break;
        case 'n': result += '\n'; break;
        case 't': result += '\t'; break;
        case 'r': result += '\r'; break;
        case 's': result += ' '; break;
        default:
            result += '\\';
            result += value[i];
        }
    }
    return result;
}

std::string DesktopExec::value(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const auto& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += quoted(argument);
    }
    return escapeString(line);
}

std::optional<std::vector<std::string>> DesktopExec::arguments(std::string_view value)
{
    const std::string line = unescapeString(value);
    std::vector<std::string> result;
    std::string current;
    bool inArgument = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ') {
            if (inArgument)
                result.push_back(std::exchange(current, {}));
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '"') {
            for (++i;; ++i) {
                if (i == line.size())
                    return std::nullopt;
                if (line[i] == '"')
                    break;
                if (line[i] == '\\') {
                    if (++i == line.size())
                        return std::nullopt;
                } else if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') {
                    ++i;
                }
                current += line[i];
            }
            continue;
        }
        if (c == '%' && i + 1 < line.size() && line[i + 1] == '%')
            ++i;
        current += c;
    }
    if (inArgument)
        result.push_back(std::move(current));
    if (result.empty())
        return std::nullopt;
    return result;
}

} // namespace quorvel

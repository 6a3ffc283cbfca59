#include "Platform/Desktop/DesktopExec.hpp"

#include <utility>

namespace quorvel {
namespace {

constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#`";

bool needsQuotes(std::string_view argument)
{
    return argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
}

// One argument in Exec quoting, before the string escapes.
std::string execQuoted(std::string_view argument)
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
        line += execQuoted(argument);
    }
    return escapeString(line);
}

std::optional<std::vector<std::string>> DesktopExec::arguments(std::string_view value)
{
    return parse(value, false);
}

std::optional<std::vector<std::string>> DesktopExec::launchArguments(std::string_view value)
{
    return parse(value, true);
}

std::optional<std::vector<std::string>> DesktopExec::parse(std::string_view value, bool dropsFieldCodes)
{
    const std::string line = unescapeString(value);
    std::vector<std::string> result;
    std::string current;
    bool inArgument = false;
    // An argument made of field codes alone goes; an empty quoted one ("") stays.
    bool isLiteral = false;
    bool hadFieldCode = false;
    auto finishArgument = [&] {
        if (isLiteral || !hadFieldCode)
            result.push_back(std::exchange(current, {}));
        current.clear();
        inArgument = false;
        isLiteral = false;
        hadFieldCode = false;
    };
    // Takes the '%' at `i` with what follows: "%%" is one '%'; a field code is left out when
    // they are dropped, else its '%' stays and the next character is read as usual.
    auto takePercent = [&](std::size_t& i) {
        if (dropsFieldCodes && i + 1 < line.size() && line[i + 1] != '%') {
            ++i; // a field code: nothing of it goes into the argument
            hadFieldCode = true;
            return;
        }
        if (i + 1 < line.size() && line[i + 1] == '%')
            ++i;
        current += '%';
        isLiteral = true;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ') {
            if (inArgument)
                finishArgument();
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
                    current += line[i];
                    isLiteral = true;
                } else if (line[i] == '%') {
                    takePercent(i);
                } else {
                    current += line[i];
                    isLiteral = true;
                }
            }
            continue;
        }
        if (c == '%') {
            takePercent(i);
            continue;
        }
        isLiteral = true;
        current += c;
    }
    if (inArgument)
        finishArgument();
    if (result.empty())
        return std::nullopt;
    return result;
}

} // namespace quorvel

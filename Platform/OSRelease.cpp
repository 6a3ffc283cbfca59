#include "Platform/OSRelease.hpp"

#include <fstream>
#include <sstream>

namespace quorvel {
namespace {

// A value as a shell would read it: inside matching quotes, "\" takes the next character as it is.
std::string unquoted(std::string_view value)
{
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
        return std::string(value);
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] == '\\' && index + 1 < value.size())
            ++index;
        text += value[index];
    }
    return text;
}

} // namespace

std::string OSRelease::text()
{
    for (const char* path : { "/etc/os-release", "/usr/lib/os-release" }) {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            continue;
        std::ostringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }
    return {};
}

std::optional<std::string> OSRelease::field(std::string_view text, std::string_view name)
{
    std::optional<std::string> value;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == '=')
            value = unquoted(line.substr(name.size() + 1));
    }
    return value;
}

} // namespace quorvel

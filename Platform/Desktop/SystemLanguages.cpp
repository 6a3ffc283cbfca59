#include "Platform/Desktop/SystemLanguages.hpp"

#include <cstdlib>
#include <string_view>

namespace quorvel {

namespace {

bool namesLocale(std::string_view value)
{
    return !value.empty() && value != "C" && value != "POSIX" && !value.starts_with("C.") && !value.starts_with("POSIX.");
}

} // namespace

std::vector<std::string> preferredLanguages()
{
    std::vector<std::string> languages;
    const auto add = [&](std::string_view language) {
        if (!namesLocale(language))
            return;
        languages.emplace_back(language);
    };
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            add(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const char* value = std::getenv(variable))
            add(value);
    return languages;
}

std::string numberLocale()
{
    for (const char* variable : { "LC_ALL", "LC_NUMERIC", "LANG" }) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const std::string_view name(value);
        // The first variable that is set decides, as setlocale reads them.
        if (!namesLocale(name))
            break;
        return std::string(name.substr(0, name.find_first_of(".@")));
    }
    return "en_US_POSIX";
}

} // namespace quorvel

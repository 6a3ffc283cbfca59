#include "Platform/SystemLanguages.hpp"

#include <cstdlib>
#include <string_view>

namespace quorvel {

std::vector<std::string> preferredLanguages()
{
    std::vector<std::string> languages;
    const auto add = [&](std::string_view language) {
        if (language.empty() || language == "C" || language == "POSIX" || language.starts_with("C.")
            || language.starts_with("POSIX."))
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

} // namespace quorvel

#include "ContextCore/Reporting/ErrorReporting.hpp"

namespace quorvel {

std::string ErrorReporting::maskHomeDirectory(std::string_view text, std::string_view home)
{
    if (home.ends_with('/'))
        home.remove_suffix(1);
    if (home.empty() || text.find(home) == std::string_view::npos)
        return std::string(text);
    if (text == home)
        return "~";
    const std::string folder = std::string(home) + "/";
    std::string masked;
    std::size_t start = 0;
    for (auto found = text.find(folder); found != std::string_view::npos; found = text.find(folder, start)) {
        masked.append(text.substr(start, found - start)).append("~/");
        start = found + folder.size();
    }
    masked.append(text.substr(start));
    return masked;
}

} // namespace quorvel

#include "ContextCore/Records/ProjectColorTitle.hpp"

#include <cctype>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

std::string title(ProjectColor color, AppLanguage::Resolved language)
{
    constexpr std::string_view prefix = "projectColor";
    std::string key = std::string(prefix) + std::string(rawValue(color));
    key[prefix.size()] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[prefix.size()])));
    return localizedString(std::string_view(key), language);
}

} // namespace quorvel

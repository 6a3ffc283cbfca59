#pragma once

#include <string>
#include <string_view>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel::test {

// The rules' texts as an English-speaking user sees them.
inline constexpr auto english = AppLanguage::Resolved::english;

inline std::string text(std::string_view key)
{
    return localizedString(key, english);
}

} // namespace quorvel::test

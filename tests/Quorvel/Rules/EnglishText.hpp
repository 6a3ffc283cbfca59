#pragma once

#include <string>
#include <string_view>

#include "ContextCore/Text/LocalizedString.hpp"
#include "tests/support/TestLanguage.hpp"

namespace quorvel::test {

// The rules' texts as an English-speaking user sees them.
inline std::string text(std::string_view key)
{
    return localizedString(key, english);
}

} // namespace quorvel::test

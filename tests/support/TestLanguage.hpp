#pragma once

#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel::test {

// The language the tests read the app's texts in.
inline constexpr auto english = AppLanguage::Resolved::english;

} // namespace quorvel::test

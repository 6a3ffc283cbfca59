#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// The plural category of a count in a locale's rules, as the Unicode plural rules name it:
// "zero", "one", "two", "few", "many" or "other". In "en_US" 1 is "one" and every other count
// "other"; in "ko_KR" every count is "other". A locale without rules of its own takes the root
// rules, where every count is "other". Safe to use from any thread.
std::string pluralCategory(std::string_view localeIdentifier, std::int64_t count);

} // namespace quorvel

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// What the e-mail code field keeps of whatever was typed or pasted into it.
namespace LoginCode {

// The number of digits of an e-mail code; a code is submitted once it has this many.
inline constexpr std::size_t length = 6;

// The characters of `text` that are ASCII digits standing alone, in order, at most `length` of
// them. A digit carrying a combining mark, full-width and other scripts' digits, and a CR LF
// pair are dropped.
std::string normalized(std::string_view text);

} // namespace LoginCode

} // namespace quorvel

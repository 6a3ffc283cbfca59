#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Foundation/Bytes.hpp"

// Small Unicode-aware text operations of the model library, over UTF-8 texts.
namespace quorvel::PlainText {

// The bytes as UTF-8, every ill-formed sequence replaced by U+FFFD.
std::string decodedReplacingInvalid(ByteView bytes);

// Without white space and line breaks (the Unicode separators, tab to carriage return, U+0085) at both ends.
std::string_view trimmed(std::string_view text);
// Without spaces and tabs at both ends.
std::string_view trimmedSpacesAndTabs(std::string_view text);
// The text up to its first line break (line feed, carriage return, vertical tab, form feed,
// U+0085, U+2028, U+2029).
std::string_view firstLine(std::string_view text);
// ASCII letters in lower case; every other byte unchanged.
std::string asciiLowercased(std::string_view text);
// The text as a terminal shows it, without colours and the like: no escape sequences (CSI, OSC,
// two-character ones), no other controls; a tab becomes a space.
std::string withoutControls(std::string_view text);

} // namespace quorvel::PlainText

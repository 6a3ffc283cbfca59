#pragma once

// Foundation's own glue to ICU. ICU is a private dependency of Foundation, so only Foundation's
// .cpp files include this header; other modules use the ICU-free headers.

#include <string>
#include <string_view>

#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace quorvel::icu_support {

// Throws IcuError naming the operation when `status` is a failure (warnings pass).
void check(UErrorCode status, const char* operation);

// UTF-8 into ICU's UTF-16 string; ill-formed sequences become U+FFFD.
icu::UnicodeString unicodeString(std::string_view utf8);
std::string utf8String(const icu::UnicodeString& text);

// A view for ICU's UTF-8 interfaces, whose lengths are 32-bit; longer texts throw std::length_error.
icu::StringPiece stringPiece(std::string_view text);

} // namespace quorvel::icu_support

#include "Foundation/IcuSupport.hpp"

#include "Foundation/IcuError.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include <unicode/utypes.h>

namespace quorvel {

IcuError::IcuError(const std::string& operation, int code)
    : std::runtime_error(operation + " failed: " + u_errorName(static_cast<UErrorCode>(code)))
    , code_(code)
{
}

namespace icu_support {

void check(UErrorCode status, const char* operation)
{
    if (U_FAILURE(status))
        throw IcuError(operation, status);
}

icu::StringPiece stringPiece(std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("text of " + std::to_string(text.size()) + " bytes is too long for ICU");
    return icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size()));
}

icu::UnicodeString unicodeString(std::string_view utf8)
{
    return icu::UnicodeString::fromUTF8(stringPiece(utf8));
}

std::string utf8String(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace icu_support
} // namespace quorvel

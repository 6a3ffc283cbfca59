#include "Foundation/TextFolding.hpp"

#include "Foundation/IcuSupport.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

namespace quorvel {

std::string caseAndDiacriticFolded(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* composition = icu::Normalizer2::getNFCInstance(status);
    icu_support::check(status, "Normalizer2::getInstance");

    const icu::UnicodeString decomposed = decomposition->normalize(icu_support::unicodeString(text), status);
    icu_support::check(status, "Normalizer2::normalize");
    icu::UnicodeString stripped;
    for (int32_t index = 0; index < decomposed.length();) {
        const UChar32 codePoint = decomposed.char32At(index);
        if ((U_GET_GC_MASK(codePoint) & U_GC_MN_MASK) == 0)
            stripped.append(codePoint);
        index += U16_LENGTH(codePoint);
    }
    stripped.foldCase();
    const icu::UnicodeString folded = composition->normalize(stripped, status);
    icu_support::check(status, "Normalizer2::normalize");
    return icu_support::utf8String(folded);
}

bool looselyEquals(std::string_view first, std::string_view second)
{
    return caseAndDiacriticFolded(first) == caseAndDiacriticFolded(second);
}

bool looselyContains(std::string_view text, std::string_view part)
{
    return caseAndDiacriticFolded(text).find(caseAndDiacriticFolded(part)) != std::string::npos;
}

} // namespace quorvel

#include "Foundation/Text.hpp"

#include "Foundation/IcuSupport.hpp"
#include "Foundation/Utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

namespace quorvel {
namespace {

using icu_support::check;
using icu_support::stringPiece;

// The text itself when it is well-formed, otherwise its repaired copy.
class WellFormed {
public:
    explicit WellFormed(std::string_view text)
        : view_(text)
    {
        if (!isValidUtf8(text)) {
            repaired_ = validUtf8(text);
            view_ = repaired_;
        }
    }
    WellFormed(const WellFormed&) = delete;
    WellFormed& operator=(const WellFormed&) = delete;

    std::string_view view() const { return view_; }

private:
    std::string repaired_;
    std::string_view view_;
};

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

class UTextCloser {
public:
    explicit UTextCloser(UText* text)
        : text_(text)
    {
    }
    UTextCloser(const UTextCloser&) = delete;
    UTextCloser& operator=(const UTextCloser&) = delete;
    ~UTextCloser() { utext_close(text_); }

private:
    UText* text_;
};

icu::BreakIterator& characterBreakIterator()
{
    // Break iterators are not thread-safe, so each thread keeps its own.
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        check(status, "creating the grapheme cluster iterator");
        return made;
    }();
    return *iterator;
}

// Calls `visit` with the end offset of each grapheme cluster of well-formed text, in order,
// until it returns false.
template <class Visit> void forEachClusterEnd(std::string_view text, Visit visit)
{
    if (isAscii(text)) {
        // Among ASCII characters only "\r\n" forms a cluster of two.
        for (std::size_t end = 1; end <= text.size(); ++end) {
            if (end < text.size() && text[end - 1] == '\r' && text[end] == '\n')
                ++end;
            if (!visit(end))
                return;
        }
        return;
    }
    stringPiece(text); // the iterator's offsets are 32-bit
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    utext_openUTF8(&utext, text.data(), static_cast<std::int64_t>(text.size()), &status);
    check(status, "opening a UTF-8 text");
    const UTextCloser closer(&utext);
    icu::BreakIterator& iterator = characterBreakIterator();
    iterator.setText(&utext, status);
    check(status, "setting the grapheme cluster iterator's text");
    // On UTF-8 text the iterator's offsets are byte offsets.
    for (std::int32_t end = iterator.next(); end != icu::BreakIterator::DONE; end = iterator.next()) {
        if (!visit(static_cast<std::size_t>(end)))
            return;
    }
}

template <class Trims> std::string trimming(std::string_view text, Trims trims)
{
    const WellFormed wellFormed(text);
    const std::string_view view = wellFormed.view();
    std::size_t begin = 0;
    while (begin < view.size()) {
        std::size_t next = begin;
        if (!trims(nextCodePoint(view, next)))
            break;
        begin = next;
    }
    std::size_t end = view.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && isContinuationByte(view[start]))
            --start;
        std::size_t next = start;
        if (!trims(nextCodePoint(view, next)))
            break;
        end = start;
    }
    return std::string(view.substr(begin, end - begin));
}

// Runs one of ICU's UTF-8 to UTF-8 transforms over the well-formed text.
template <class Transform> std::string transformed(std::string_view text, const char* operation, Transform transform)
{
    const WellFormed wellFormed(text);
    const icu::StringPiece source = stringPiece(wellFormed.view());
    std::string result;
    icu::StringByteSink<std::string> sink(&result, source.size());
    UErrorCode status = U_ZERO_ERROR;
    transform(source, sink, status);
    check(status, operation);
    return result;
}

const icu::Normalizer2& normalizer(const icu::Normalizer2* (*instance)(UErrorCode&))
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* made = instance(status);
    check(status, "loading the normalization data");
    return *made;
}

std::string normalized(std::string_view text, const icu::Normalizer2& normalizer)
{
    return transformed(text, "normalizing", [&](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        normalizer.normalizeUTF8(0, source, sink, nullptr, status);
    });
}

std::string nfd(std::string_view text)
{
    return normalized(text, normalizer(&icu::Normalizer2::getNFDInstance));
}

bool hasCategory(char32_t codePoint, std::uint32_t mask)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & mask) != 0;
}

} // namespace

std::vector<std::string> graphemeClusters(std::string_view text)
{
    const WellFormed wellFormed(text);
    const std::string_view view = wellFormed.view();
    std::vector<std::string> clusters;
    std::size_t begin = 0;
    forEachClusterEnd(view, [&](std::size_t end) {
        clusters.emplace_back(view.substr(begin, end - begin));
        begin = end;
        return true;
    });
    return clusters;
}

std::vector<std::size_t> graphemeClusterEnds(std::string_view text)
{
    const WellFormed wellFormed(text);
    std::vector<std::size_t> ends;
    forEachClusterEnd(wellFormed.view(), [&](std::size_t end) {
        ends.push_back(end);
        return true;
    });
    return ends;
}

std::size_t graphemeCount(std::string_view text)
{
    const WellFormed wellFormed(text);
    std::size_t count = 0;
    forEachClusterEnd(wellFormed.view(), [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string graphemePrefix(std::string_view text, std::size_t count)
{
    const WellFormed wellFormed(text);
    std::size_t prefixEnd = 0;
    std::size_t taken = 0;
    if (count > 0) {
        forEachClusterEnd(wellFormed.view(), [&](std::size_t end) {
            prefixEnd = end;
            return ++taken < count;
        });
    }
    return std::string(wellFormed.view().substr(0, prefixEnd));
}

std::string nfc(std::string_view text)
{
    return normalized(text, normalizer(&icu::Normalizer2::getNFCInstance));
}

std::string trimmingWhitespace(std::string_view text)
{
    return trimming(text, [](char32_t codePoint) { return isWhitespace(codePoint) && !isNewline(codePoint); });
}

std::string trimmingWhitespaceAndNewlines(std::string_view text)
{
    return trimming(text, isWhitespace);
}

std::string removingCodePoints(std::string_view text, bool (*removed)(char32_t))
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t codePoint = nextCodePoint(text, offset);
        if (!removed(codePoint))
            appendUtf8(result, codePoint);
    }
    return result;
}

std::string withoutDirectionalFormatting(std::string_view text)
{
    return removingCodePoints(text, isDirectionalFormatting);
}

std::string lowercased(std::string_view text)
{
    return transformed(text, "lower-casing", [](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToLower("", 0, source, sink, nullptr, status); // "" is the root locale
    });
}

std::string uppercased(std::string_view text)
{
    return transformed(text, "upper-casing", [](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToUpper("", 0, source, sink, nullptr, status);
    });
}

std::string caseFolded(std::string_view text)
{
    return transformed(text, "case folding", [](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, source, sink, nullptr, status);
    });
}

bool caseInsensitiveEquals(std::string_view first, std::string_view second)
{
    const auto canonicalCaseless = [](std::string_view text) { return nfd(caseFolded(nfd(text))); };
    return canonicalCaseless(first) == canonicalCaseless(second);
}

bool isLetter(char32_t codePoint)
{
    return hasCategory(codePoint, U_GC_L_MASK);
}

bool isNumber(char32_t codePoint)
{
    return hasCategory(codePoint, U_GC_N_MASK);
}

bool isDecimalDigit(char32_t codePoint)
{
    return hasCategory(codePoint, U_GC_ND_MASK);
}

bool isAlphanumeric(char32_t codePoint)
{
    return hasCategory(codePoint, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK);
}

bool isWhitespace(char32_t codePoint)
{
    return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_WHITE_SPACE);
}

bool isNewline(char32_t codePoint)
{
    return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029;
}

bool isDirectionalFormatting(char32_t codePoint)
{
    return (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

} // namespace quorvel

#include "Foundation/Utf8.hpp"

#include <cstdint>
#include <cstring>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace quorvel {
namespace {

bool isScalarValue(char32_t codePoint)
{
    return codePoint <= 0x10FFFF && !U_IS_SURROGATE(codePoint);
}

const std::uint8_t* bytes(std::string_view text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

} // namespace

char32_t nextCodePoint(std::string_view text, std::size_t& offset)
{
    UChar32 codePoint;
    // ICU's macro consumes exactly one maximal ill-formed subpart and then yields U+FFFD.
    U8_NEXT_OR_FFFD(bytes(text), offset, text.size(), codePoint);
    return static_cast<char32_t>(codePoint);
}

bool isValidUtf8(std::string_view text)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        // ASCII eight bytes at a time: the texts sent out (a prompt, a picture in base64) are
        // mostly or wholly ASCII.
        while (offset + sizeof(std::uint64_t) <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + offset, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            offset += sizeof word;
        }
        if (offset == text.size())
            break;
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            ++offset;
            continue;
        }
        UChar32 codePoint;
        U8_NEXT(bytes(text), offset, text.size(), codePoint);
        if (codePoint < 0)
            return false;
    }
    return true;
}

std::string validUtf8(std::string_view text)
{
    if (isValidUtf8(text))
        return std::string(text);
    std::string result;
    result.reserve(text.size() + 8);
    for (std::size_t offset = 0; offset < text.size();)
        appendUtf8(result, nextCodePoint(text, offset));
    return result;
}

std::u32string codePoints(std::string_view text)
{
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();)
        result.push_back(nextCodePoint(text, offset));
    return result;
}

void appendUtf8(std::string& text, char32_t codePoint)
{
    if (!isScalarValue(codePoint))
        codePoint = replacementCharacter;
    std::uint8_t buffer[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, codePoint);
    text.append(reinterpret_cast<const char*>(buffer), length);
}

std::string utf8(std::u32string_view codePoints)
{
    std::string result;
    result.reserve(codePoints.size());
    for (const char32_t codePoint : codePoints)
        appendUtf8(result, codePoint);
    return result;
}

std::u16string utf16(std::string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t codePoint = nextCodePoint(text, offset);
        if (codePoint <= 0xFFFF) {
            result.push_back(static_cast<char16_t>(codePoint));
        } else {
            result.push_back(static_cast<char16_t>(U16_LEAD(codePoint)));
            result.push_back(static_cast<char16_t>(U16_TRAIL(codePoint)));
        }
    }
    return result;
}

std::string utf8(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        UChar32 codePoint;
        U16_NEXT(text.data(), offset, text.size(), codePoint);
        appendUtf8(result, static_cast<char32_t>(codePoint)); // a lone surrogate appends U+FFFD
    }
    return result;
}

} // namespace quorvel

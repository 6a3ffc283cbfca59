#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// Texts are UTF-8 in std::string. No function here refuses or trips over ill-formed input: each
// maximal ill-formed subpart (an overlong form, a stray continuation byte, an encoded surrogate,
// a cut-off sequence) reads as one U+FFFD, the way Swift's String(decoding:as:) reads bytes.

inline constexpr char32_t replacementCharacter = U'\uFFFD';

bool isValidUtf8(std::string_view text);
// The text with every ill-formed subpart replaced by U+FFFD (a copy when it is valid already).
std::string validUtf8(std::string_view text);

// Reads the code point that starts at `offset` (which must be below text.size()) and moves
// `offset` past it.
char32_t nextCodePoint(std::string_view text, std::size_t& offset);
std::u32string codePoints(std::string_view text);

// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF append U+FFFD.
void appendUtf8(std::string& text, char32_t codePoint);
std::string utf8(std::u32string_view codePoints);

// UTF-16 both ways; an unpaired surrogate reads as U+FFFD.
std::u16string utf16(std::string_view text);
std::string utf8(std::u16string_view text);

} // namespace quorvel

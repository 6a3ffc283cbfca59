#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Unicode text operations on UTF-8 std::strings, with the meaning Swift's String gives them.
// Ill-formed input reads as U+FFFD (see Utf8.hpp); every result is well-formed UTF-8.

// Characters are extended grapheme clusters (Swift's Character): "👨‍👩‍👧‍👦", "e\u0301", a Hangul
// syllable spelled in conjoining jamo and "\r\n" are each one character.
std::vector<std::string> graphemeClusters(std::string_view text);
std::size_t graphemeCount(std::string_view text); // String.count
std::string graphemePrefix(std::string_view text, std::size_t count); // String(prefix(count))
// The byte offset at which each character ends, in order, without copying the characters; the
// last one is the text's size. Offsets refer to well-formed text: for ill-formed input they
// count in validUtf8(text).
std::vector<std::size_t> graphemeClusterEnds(std::string_view text);

// Normalization Form C (String.precomposedStringWithCanonicalMapping).
std::string nfc(std::string_view text);

// Trimming at both ends, Unicode scalar by scalar like String.trimmingCharacters(in:):
// - whitespace: CharacterSet.whitespaces, the white space that does not break a line (space,
//   tab, no-break spaces, U+3000 ...);
// - whitespace and newlines: CharacterSet.whitespacesAndNewlines, which is all of Unicode's
//   White_Space, line breaks U+000A-U+000D, U+0085, U+2028 and U+2029 included.
std::string trimmingWhitespace(std::string_view text);
std::string trimmingWhitespaceAndNewlines(std::string_view text);

// The text without the code points that `removed` picks (a code point of ill-formed input reads
// as U+FFFD before it is looked at).
std::string removingCodePoints(std::string_view text, bool (*removed)(char32_t));
// The text without its bidirectional embeddings, overrides and isolates (see below).
std::string withoutDirectionalFormatting(std::string_view text);

// Full Unicode case mapping without a language's special rules (String.lowercased() and
// uppercased()): "ß" upper-cases to "SS".
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// Default case folding, for comparing texts without regard to case.
std::string caseFolded(std::string_view text);
// Unicode's canonical caseless match: equal after case folding up to canonical equivalence, so
// "Straße" matches "STRASSE" and a precomposed "É" matches "e\u0301".
bool caseInsensitiveEquals(std::string_view first, std::string_view second);

// Classes of one code point.
bool isLetter(char32_t codePoint); // General_Category L
bool isNumber(char32_t codePoint); // General_Category N (digits, letter-like and other numbers)
bool isDecimalDigit(char32_t codePoint); // General_Category Nd
bool isAlphanumeric(char32_t codePoint); // L, M or N: CharacterSet.alphanumerics
bool isWhitespace(char32_t codePoint); // Unicode White_Space, line breaks included (Character.isWhitespace)
bool isNewline(char32_t codePoint); // U+000A-U+000D, U+0085, U+2028, U+2029 (Character.isNewline)
// The bidirectional embeddings, overrides and isolates, U+202A-U+202E and U+2066-U+2069: each
// reorders the text after it up to its end ("\u202Eexe.fdp" is drawn as "pdf.exe"), so text from
// outside shown beside the app's own is better without them. The marks (U+200E, U+200F, U+061C)
// reorder nothing around them and are not among them.
bool isDirectionalFormatting(char32_t codePoint);

} // namespace quorvel

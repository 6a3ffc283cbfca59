#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace quorvel {
namespace {

const std::string familyEmoji = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"; // man, woman, girl, boy
const std::string koreaInJamo = "\u1112\u1161\u11AB\u1100\u116E\u11A8"; // 한국 spelled in conjoining jamo

// Test names: the bytes of a text in hexadecimal.
std::string hexBytes(const std::string& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex = text.empty() ? "empty" : "";
    for (const char byte : text) {
        hex += digits[static_cast<unsigned char>(byte) >> 4];
        hex += digits[static_cast<unsigned char>(byte) & 0xF];
    }
    return hex;
}

struct GraphemeCase {
    const char* name;
    std::string text;
    std::vector<std::string> clusters;
};

void PrintTo(const GraphemeCase& graphemeCase, std::ostream* out)
{
    *out << graphemeCase.name;
}

class GraphemeClusters : public testing::TestWithParam<GraphemeCase> { };

TEST_P(GraphemeClusters, SplitCountAndPrefixAgree)
{
    const GraphemeCase& graphemeCase = GetParam();
    EXPECT_EQ(graphemeClusters(graphemeCase.text), graphemeCase.clusters);
    EXPECT_EQ(graphemeCount(graphemeCase.text), graphemeCase.clusters.size());
    std::vector<std::size_t> ends;
    std::size_t end = 0;
    for (const std::string& cluster : graphemeCase.clusters)
        ends.push_back(end += cluster.size());
    EXPECT_EQ(graphemeClusterEnds(graphemeCase.text), ends);
    std::string prefix;
    for (std::size_t count = 0; count <= graphemeCase.clusters.size(); ++count) {
        EXPECT_EQ(graphemePrefix(graphemeCase.text, count), prefix) << count;
        if (count < graphemeCase.clusters.size())
            prefix += graphemeCase.clusters[count];
    }
    EXPECT_EQ(graphemePrefix(graphemeCase.text, graphemeCase.clusters.size() + 5), validUtf8(graphemeCase.text));
}

INSTANTIATE_TEST_SUITE_P(Texts, GraphemeClusters,
    testing::Values(GraphemeCase { "empty", "", {} }, GraphemeCase { "ASCII", "abc", { "a", "b", "c" } },
        GraphemeCase { "line breaks", "a\r\nb\n\r", { "a", "\r\n", "b", "\n", "\r" } },
        GraphemeCase { "family emoji", familyEmoji + "a", { familyEmoji, "a" } },
        GraphemeCase {
            "flags", "\U0001F1F0\U0001F1F7\U0001F1FA\U0001F1F8", { "\U0001F1F0\U0001F1F7", "\U0001F1FA\U0001F1F8" } },
        GraphemeCase { "skin tone", "\U0001F44D\U0001F3FD!", { "\U0001F44D\U0001F3FD", "!" } },
        GraphemeCase { "combining accent", "e\u0301x", { "e\u0301", "x" } },
        GraphemeCase { "conjoining jamo", koreaInJamo, { "\u1112\u1161\u11AB", "\u1100\u116E\u11A8" } },
        GraphemeCase { "Hangul syllables", "한국어", { "한", "국", "어" } },
        // Each ill-formed byte is a U+FFFD of its own.
        GraphemeCase { "ill-formed bytes", "a\xFF\xFE", { "a", "\uFFFD", "\uFFFD" } }));

TEST(Text, NfcComposesHangulAndAccents)
{
    EXPECT_EQ(nfc(koreaInJamo), "한국");
    EXPECT_EQ(nfc("e\u0301"), "\u00E9");
    EXPECT_EQ(nfc("\u212B"), "\u00C5"); // the ångström sign is canonically Å
    EXPECT_EQ(nfc("plain"), "plain");
    EXPECT_EQ(nfc(std::string("\xE1\x84") + "a"), "\uFFFDa"); // a cut-off jamo
}

struct TrimCase {
    std::string text;
    std::string withoutWhitespace;
    std::string withoutWhitespaceAndNewlines;
};

void PrintTo(const TrimCase& trimCase, std::ostream* out)
{
    *out << hexBytes(trimCase.text);
}

class Trimming : public testing::TestWithParam<TrimCase> { };

TEST_P(Trimming, RemovesTheSetAtBothEnds)
{
    EXPECT_EQ(trimmingWhitespace(GetParam().text), GetParam().withoutWhitespace);
    EXPECT_EQ(trimmingWhitespaceAndNewlines(GetParam().text), GetParam().withoutWhitespaceAndNewlines);
}

INSTANTIATE_TEST_SUITE_P(Texts, Trimming,
    testing::Values(TrimCase { "", "", "" }, TrimCase { " \t ", "", "" }, TrimCase { "  a b \t", "a b", "a b" },
        TrimCase { "\n a \r\n", "\n a \r\n", "a" }, TrimCase { "\u3000\u00A0가\u2028", "가\u2028", "가" },
        TrimCase { "\u0085x\u2029", "\u0085x\u2029", "x" },
        TrimCase { "\u200Bx\u200B", "\u200Bx\u200B", "\u200Bx\u200B" }, TrimCase { " \u0301a ", "\u0301a", "\u0301a" },
        TrimCase { " \xFF\xC0 ", "\uFFFD\uFFFD", "\uFFFD\uFFFD" }));

TEST(Text, WhitespaceSetsAreSwiftsCharacterSets)
{
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        const auto category = u_charType(static_cast<UChar32>(codePoint));
        const bool spaceSeparator = category == U_SPACE_SEPARATOR;
        const bool anySeparator = spaceSeparator || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
        // CharacterSet.whitespaces: Zs and tab; whitespacesAndNewlines adds Z*, U+000A-U+000D and U+0085.
        EXPECT_EQ(isWhitespace(codePoint) && !isNewline(codePoint), spaceSeparator || codePoint == 0x09)
            << std::hex << std::uint32_t(codePoint);
        EXPECT_EQ(
            isWhitespace(codePoint), anySeparator || (codePoint >= 0x09 && codePoint <= 0x0D) || codePoint == 0x85)
            << std::hex << std::uint32_t(codePoint);
    }
}

TEST(Text, CaseMappingIgnoresLanguageRules)
{
    EXPECT_EQ(lowercased("ÀÉÎ ABC Ω"), "àéî abc ω");
    EXPECT_EQ(uppercased("straße ǆ"), "STRASSE Ǆ");
    EXPECT_EQ(lowercased("TITLE"), "title"); // no Turkish dotless i
    EXPECT_EQ(caseFolded("Straße"), "strasse");
    EXPECT_EQ(uppercased("a\xFF"), "A\uFFFD");

    EXPECT_TRUE(caseInsensitiveEquals("Straße", "STRASSE"));
    EXPECT_TRUE(caseInsensitiveEquals("\u00C9t\u00E9", "E\u0301TE\u0301"));
    EXPECT_TRUE(caseInsensitiveEquals("<LiNk", "<link"));
    EXPECT_FALSE(caseInsensitiveEquals("a", "b"));
    EXPECT_FALSE(caseInsensitiveEquals("e", "\u00E9"));
}

TEST(Text, CodePointClasses)
{
    for (const char32_t letter : { U'a', U'Z', U'한', U'ß', U'\u01C5' })
        EXPECT_TRUE(isLetter(letter)) << std::hex << std::uint32_t(letter);
    for (const char32_t notLetter : { U'1', U'-', U'\u0301', U' ' })
        EXPECT_FALSE(isLetter(notLetter)) << std::hex << std::uint32_t(notLetter);
    for (const char32_t number : { U'7', U'\u0663', U'\u00BD', U'\u216B' }) // Arabic-Indic three, ½, Roman twelve
        EXPECT_TRUE(isNumber(number)) << std::hex << std::uint32_t(number);
    EXPECT_TRUE(isDecimalDigit(U'\u0663'));
    EXPECT_FALSE(isDecimalDigit(U'\u00BD'));
    EXPECT_TRUE(isAlphanumeric(U'\u0301'));
    EXPECT_TRUE(isAlphanumeric(U'가'));
    EXPECT_FALSE(isAlphanumeric(U'_'));
    EXPECT_TRUE(isWhitespace(U'\n'));
    EXPECT_TRUE(isNewline(U'\u2028'));
    EXPECT_FALSE(isNewline(U'\t'));
    EXPECT_FALSE(isLetter(char32_t(0x110000)));
    EXPECT_FALSE(isWhitespace(char32_t(0x110000)));
}

TEST(Text, DirectionalFormattingIsTheEmbeddingsOverridesAndIsolates)
{
    for (char32_t codePoint = 0x2000; codePoint < 0x2100; ++codePoint)
        EXPECT_EQ(isDirectionalFormatting(codePoint),
            (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069))
            << std::hex << std::uint32_t(codePoint);
    EXPECT_FALSE(isDirectionalFormatting(U'\u061C'));
    EXPECT_EQ(withoutDirectionalFormatting("\u202Eexe.fdp\u202C \u2067\u05E9\u200F\u2069"), "exe.fdp \u05E9\u200F");
    // Ill-formed input comes out well-formed.
    EXPECT_EQ(withoutDirectionalFormatting("a\xFF\u2066b"), "a\uFFFDb");
}

struct IllFormedCase {
    std::string bytes;
    std::string repaired;
};

void PrintTo(const IllFormedCase& illFormed, std::ostream* out)
{
    *out << hexBytes(illFormed.bytes);
}

class IllFormedUtf8 : public testing::TestWithParam<IllFormedCase> { };

TEST_P(IllFormedUtf8, ReadsEachMaximalSubpartAsOneReplacementCharacter)
{
    const IllFormedCase& illFormed = GetParam();
    EXPECT_FALSE(isValidUtf8(illFormed.bytes));
    EXPECT_EQ(validUtf8(illFormed.bytes), illFormed.repaired);
    EXPECT_TRUE(isValidUtf8(validUtf8(illFormed.bytes)));
    EXPECT_EQ(utf8(codePoints(illFormed.bytes)), illFormed.repaired);
    EXPECT_EQ(utf8(utf16(illFormed.bytes)), illFormed.repaired);
    EXPECT_EQ(graphemeCount(illFormed.bytes), graphemeCount(illFormed.repaired));
    EXPECT_EQ(caseFolded(illFormed.bytes), caseFolded(illFormed.repaired));
}

INSTANTIATE_TEST_SUITE_P(Bytes, IllFormedUtf8,
    testing::Values(IllFormedCase { "a\xFF", "a\uFFFD" }, IllFormedCase { "\xC0\xAF", "\uFFFD\uFFFD" }, // overlong "/"
        IllFormedCase { "\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD" }, // overlong NUL
        IllFormedCase { "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD" }, // encoded surrogate
        IllFormedCase { "\xE2\x82", "\uFFFD" }, // cut-off euro sign
        IllFormedCase { "\xF0\x9F\x98x", "\uFFFDx" }, // cut-off emoji
        IllFormedCase { "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD" }, // above U+10FFFF
        IllFormedCase { "\x80\xBF", "\uFFFD\uFFFD" })); // stray continuation bytes

TEST(Utf8, ConvertsCodePointsAndUtf16BothWays)
{
    const std::string text = "a\u00E9한\U0001F600";
    EXPECT_TRUE(isValidUtf8(text));
    EXPECT_EQ(codePoints(text), U"a\u00E9한\U0001F600");
    EXPECT_EQ(utf16(text), u"a\u00E9한\U0001F600");
    EXPECT_EQ(utf8(utf16(text)), text);
    EXPECT_EQ(utf8(std::u16string { u'x', char16_t(0xD800), u'y', char16_t(0xDC00) }), "x\uFFFDy\uFFFD");
    EXPECT_EQ(utf8(std::u32string { U'a', char32_t(0xD800), char32_t(0x110000) }), "a\uFFFD\uFFFD");
    std::string embeddedNul("a\0b", 3);
    EXPECT_EQ(codePoints(embeddedNul), std::u32string(U"a\0b", 3));

    std::size_t offset = 1;
    EXPECT_EQ(nextCodePoint(text, offset), U'\u00E9');
    EXPECT_EQ(offset, 3u);
}

} // namespace
} // namespace quorvel

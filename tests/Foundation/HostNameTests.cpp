#include "Foundation/HostName.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(HostName, LookupNameIsWhatTheResolverIsAskedFor)
{
    const struct {
        const char* host;
        std::optional<std::string> expected;
    } cases[] = {
        // plain ASCII stands as written
        { "example.com", "example.com" },
        { "Example.COM.", "Example.COM." },
        { "127.0.0.1", "127.0.0.1" },
        { "[::1]", "[::1]" },
        // fullwidth forms fold to ASCII
        { "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.\xEF\xBC\x90.\xEF\xBC\x90.\xEF\xBC\x91", "127.0.0.1" }, // １２７.０.０.１
        { "\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C\xEF\xBD\x88\xEF\xBD\x8F\xEF\xBD\x93\xEF\xBD\x94",
            "localhost" }, // ｌｏｃａｌｈｏｓｔ
        { "\xEF\xBC\xAC\xEF\xBC\xAF\xEF\xBC\xA3\xEF\xBC\xA1\xEF\xBC\xAC\xEF\xBC\xA8\xEF\xBC\xAF\xEF\xBC\xB3\xEF\xBC\xB4",
            "localhost" }, // ＬＯＣＡＬＨＯＳＴ
        { "example\xE3\x80\x82" "com", "example.com" }, // ideographic full stop
        // superscript and subscript digits
        { "\xC2\xB9\xC2\xB2\xE2\x81\xB7.0.0.1", "127.0.0.1" }, // ¹²⁷.0.0.1
        { "\xE2\x82\x81\xE2\x82\x82\xE2\x82\x87.0.0.1", "127.0.0.1" }, // ₁₂₇.0.0.1
        // mixed scripts: one fullwidth letter among ASCII, a Cyrillic "о" inside a Latin name
        { "\xEF\xBD\x85xample.com", "example.com" }, // ｅxample.com
        { "l\xD0\xBE" "calhost", "xn--lcalhost-nbh" },
        { "M\xC3\xBCnchen.de", "xn--mnchen-3ya.de" },
        // hosts that do not map
        { "\xCC\x81x.com", std::nullopt }, // a leading combining mark
        { "\xC3\xBC-.com", std::nullopt }, // a label ending in "-"
        { "\xE2\x80\xAE" "evil.com", std::nullopt }, // a right-to-left override
        { "a\xFF.com", std::nullopt }, // not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostName::lookupName(c.host), c.expected) << '"' << c.host << '"';
    // A NUL would end the name early for the resolver.
    EXPECT_EQ(HostName::lookupName(std::string("local\0host", 10)), std::nullopt);
}

} // namespace
} // namespace quorvel

#include "CapturePolicy/DomainRules.hpp"

#include "Foundation/Url.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Expected = std::optional<std::string>;
using TextCases = std::vector<std::pair<std::string, Expected>>;

void expectEach(const TextCases& cases, Expected (*operation)(std::string_view))
{
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(operation(input), expected) << '"' << input << '"';
}

TEST(DomainRules, LowercasedHostDropsTrailingDotsOnly)
{
    EXPECT_EQ(DomainRules::lowercasedHost("Example.COM..."), "example.com");
    EXPECT_EQ(DomainRules::lowercasedHost("Ex ample.COM.."), "ex ample.com");
    EXPECT_EQ(DomainRules::lowercasedHost(".Example."), ".example");
    EXPECT_EQ(DomainRules::lowercasedHost("..."), "");
    EXPECT_EQ(DomainRules::lowercasedHost(""), "");
    EXPECT_EQ(DomainRules::lowercasedHost("\xC3\x9C"
                                          "BER.Example"),
        "\xC3\xBC"
        "ber.example"); // Ü
}

TEST(DomainRules, NormalizedHost)
{
    expectEach(
        {
            { "EXAMPLE.com.", "example.com" }, { "example.com", "example.com" },
            { "my_host-1.example", "my_host-1.example" }, { "a..b", "a..b" }, { "10.0.0.1", "10.0.0.1" },
            // Internationalized names keep their Unicode form, lower-cased.
            { "B\xC3\xBC"
              "cher.Example",
                "b\xC3\xBC"
                "cher.example" },
            { "\xED\x95\x9C\xEA\xB5\xAD.kr", "\xED\x95\x9C\xEA\xB5\xAD.kr" }, // 한국.kr
            { "", std::nullopt }, { "..", std::nullopt }, { "exa mple.com", std::nullopt },
            { "example.com:443", std::nullopt }, { "example.com/path", std::nullopt },
            { "ex%41mple.com", std::nullopt }, { "*.example.com", std::nullopt }, { "[::1]", std::nullopt },
            { "example.com\xE2\x80\x8B", std::nullopt }, // a zero-width space is no host character
        },
        DomainRules::normalizedHost);
}

TEST(DomainRules, NormalizedDomainFromInput)
{
    expectEach(
        {
            { "  https://Mail.Example.com/inbox?x=1 ", "mail.example.com" },
            { "\n\texample.com\n", "example.com" },
            { "*.example.com", "example.com" },
            { "example.com:8080", "example.com" },
            { "ftp://files.example.org", "files.example.org" },
            { "www.example.com", "www.example.com" },
            { "user:pw@Example.com./x#y", "example.com" },
            { "https://ex%41mple.com", "example.com" },
            { "10.0.0.1", "10.0.0.1" },
            { "B\xC3\xBC"
              "cher.example",
                "b\xC3\xBC"
                "cher.example" },
            { "example", std::nullopt },
            { ".example.com", std::nullopt },
            { "example..com", std::nullopt },
            { "exa mple.com", std::nullopt },
            { "example.com\xE3\x80\x80x", std::nullopt }, // an ideographic space inside
            { "", std::nullopt },
            { "   ", std::nullopt },
            { "*.", std::nullopt },
            { "https://[::1]/", std::nullopt },
            { "https://exa%20mple.com", std::nullopt },
            { "1http://example.com", std::nullopt },
        },
        DomainRules::normalizedDomain);
}

TEST(DomainRules, HostFromUrlText)
{
    expectEach(
        {
            { "https://Example.COM./a", "example.com" },
            { "http://example.com", "example.com" },
            { "HTTP://user@Example.com:8080/x", "example.com" },
            { "https://b\xC3\xBC"
              "cher.example/",
                "b\xC3\xBC"
                "cher.example" },
            { "https://[::1]:3000/", "[::1]" },
            { "https://example.com/a b", "example.com" },
            { "ftp://example.com", std::nullopt },
            { "about:blank", std::nullopt },
            { "file:///tmp/a", std::nullopt },
            { "https:///path", std::nullopt },
            { "https://.../", std::nullopt },
            { "example.com", std::nullopt },
            { "//example.com/", std::nullopt },
            { "https://exa mple.com/", std::nullopt },
            { "", std::nullopt },
        },
        DomainRules::host);
}

TEST(DomainRules, HostOfUrlNeedsHttpsAndANormalHost)
{
    const auto hostOf
        = [](std::string_view text) { return DomainRules::host(*Url::parse(text, Url::Syntax::lenient)); };
    EXPECT_EQ(hostOf("https://CDN.Example.com./i.png"), "cdn.example.com");
    EXPECT_EQ(hostOf("http://example.com/"), std::nullopt);
    EXPECT_EQ(DomainRules::host(std::string_view("http://example.com/")), "example.com");
    EXPECT_EQ(hostOf("https://[::1]/"), std::nullopt);
    EXPECT_EQ(hostOf("https:///x"), std::nullopt);
    EXPECT_EQ(hostOf("https://exa%20mple.com/"), std::nullopt);
}

TEST(DomainRules, MatchesWholeLabelsOnly)
{
    EXPECT_TRUE(DomainRules::matches("example.com", "example.com"));
    EXPECT_TRUE(DomainRules::matches("mail.example.com", "example.com"));
    EXPECT_FALSE(DomainRules::matches("badexample.com", "example.com"));
    EXPECT_FALSE(DomainRules::matches("example.com", "mail.example.com"));
    EXPECT_FALSE(DomainRules::matches("Example.com", "example.com"));
}

TEST(DomainRules, IsCovered)
{
    const std::vector<std::string> example { "example.com" };
    EXPECT_TRUE(DomainRules::isCovered("mail.example.com", example));
    EXPECT_FALSE(DomainRules::isCovered("example.com", { "mail.example.com" }));
    EXPECT_FALSE(DomainRules::isCovered("badexample.com", example));
    EXPECT_TRUE(DomainRules::isCovered("EXAMPLE.com.", example));
    EXPECT_FALSE(DomainRules::isCovered("example.com", {}));
    EXPECT_FALSE(DomainRules::isCovered("", {}));
    // The domains are compared as given: a raw entry matches only raw hosts.
    EXPECT_TRUE(DomainRules::isCovered("x.*.bad.example", { "*.bad.example" }));
    EXPECT_FALSE(DomainRules::isCovered("x.bad.example", { "*.bad.example" }));
    // Other forms of the same characters reach the blocked domain all the same.
    EXPECT_TRUE(DomainRules::isCovered("mail.\xEF\xBD\x85\xEF\xBD\x98\xEF\xBD\x81mple.com", example)); // ｅｘａ
    EXPECT_TRUE(DomainRules::isCovered("M\xC3\x9CNCHEN.de", { "xn--mnchen-3ya.de" }));
    EXPECT_FALSE(DomainRules::isCovered("\xEF\xBD\x85xample.org", example));
}

TEST(DomainRules, IsAddressLike)
{
    const std::vector<std::pair<std::string, bool>> cases {
        { "10.0.0.1", true },
        { "255.255.255.255", true },
        { "010.0.0.1", true },
        { "256.1.1.1", false },
        { "1.2.3", false },
        { "1.2.3.4.5", false },
        { "1.2..4", false },
        { "intranet", true },
        { "", true },
        { "::1", true },
        { "fe80::1%en0", true },
        { "+1.2.3.4", true },
        { "-0.1.2.3", true },
        { "-00.1.2.3", true },
        { "-1.2.3.4", false },
        { "+.1.2.3", false },
        { "\xEF\xBC\x91.2.3.4", false }, // a fullwidth digit is no ASCII digit
        { "example.com", false },
        { "a.b.c.d", false },
    };
    for (const auto& [host, expected] : cases)
        EXPECT_EQ(DomainRules::isAddressLike(host), expected) << '"' << host << '"';
}

TEST(DomainRules, SiteDomain)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "mail.example.com", "example.com" },
        { "shop.example.co.uk", "example.co.uk" },
        { "shop.example.com.au", "example.com.au" },
        { "news.example.de", "example.de" },
        { "a.b.example.io", "example.io" },
        { "example.com", "example.com" },
        { "192.168.0.10", "192.168.0.10" },
        { "intranet", "intranet" },
        { "a.b", "a.b" },
        { "x.y.z", "y.z" },
        { "foo.bar.co", "bar.co" },
        { "www.example.co.uk", "example.co.uk" },
        { "a.com.br", "a.com.br" },
        { "a..b", ".b" },
        { "www.example.co.kr", "example.co.kr" },
        { "www.example.or.jp", "example.or.jp" },
        { "x.example.com.abc", "com.abc" },
        { "x.\xED\x95\x9C.\xED\x95\x9C\xEA\xB5\xAD",
            "\xED\x95\x9C.\xED\x95\x9C\xEA\xB5\xAD" }, // two-letter Hangul top label
        { "fe80::1.a.b", "fe80::1.a.b" },
    };
    for (const auto& [host, expected] : cases)
        EXPECT_EQ(DomainRules::siteDomain(host), expected) << '"' << host << '"';
}

TEST(DomainRules, IsSiteHost)
{
    const std::vector<std::pair<std::string, bool>> cases {
        { "example.com", true },
        { "Example.COM.", true },
        { "example.contest", true },
        { "mytest.com", true },
        { "localhost", false },
        { "app.localhost", false },
        { "printer.local", false },
        { "nas.lan", false },
        { "intranet", false },
        { "host.internal", false },
        { "router.home.arpa", false },
        { "my.test", false },
        { "10.0.0.1", false },
        { "example.123", false },
        { "foo.0x1f", false },
        { "foo.0x", false },
        { "foo.0x\xEF\xBC\xA6", false }, // fullwidth F
        { "foo.0xg", true },
        { "example.com:80", false },
        { "", false },
        // Tested as the resolver will see them: fullwidth, superscript and mixed-script forms.
        { "\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C\xEF\xBD\x88\xEF\xBD\x8F\xEF\xBD\x93\xEF\xBD\x94",
            false }, // ｌｏｃａｌｈｏｓｔ
        { "app.\xEF\xBC\xAC\xEF\xBC\xAF\xEF\xBC\xA3\xEF\xBC\xA1\xEF\xBC\xAC\xEF\xBC\xA8\xEF\xBC\xAF\xEF\xBC\xB3\xEF\xBC\xB4",
            false }, // app.ＬＯＣＡＬＨＯＳＴ
        { "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.\xEF\xBC\x90.\xEF\xBC\x90.\xEF\xBC\x91", false }, // １２７.０.０.１
        { "\xC2\xB9\xC2\xB2\xE2\x81\xB7.0.0.1", false }, // ¹²⁷.0.0.1
        { "printer.\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C", false }, // printer.ｌｏｃａｌ
        { "my.t\xEF\xBD\x85st", false }, // my.tｅst
        { "example.\xE2\x91\xAB", false }, // example.⑫
        { "\xEF\xBD\x85xample.com", true }, // ｅxample.com
        { "p\xD0\xB0ypal.com", true }, // a Cyrillic "а" among Latin letters
        { "m\xC3\xBCnchen.de", true },
        { "\xCC\x81x.com", false }, // does not map: a leading combining mark
        { "\xE2\x80\xAE" "evil.com", false }, // does not map: a right-to-left override
    };
    for (const auto& [host, expected] : cases)
        EXPECT_EQ(DomainRules::isSiteHost(host), expected) << '"' << host << '"';
}

} // namespace
} // namespace quorvel

#include "Foundation/Url.hpp"

#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct UrlCase {
    std::string text;
    std::optional<std::string> scheme;
    std::optional<std::string> host; // decoded
    std::optional<int> port = std::nullopt;
    std::string path = {};
    std::optional<std::string> query = std::nullopt;
    std::optional<std::string> fragment = std::nullopt;
};

void PrintTo(const UrlCase& urlCase, std::ostream* out)
{
    *out << '"' << urlCase.text << '"';
}

class UrlParsing : public testing::TestWithParam<UrlCase> { };

TEST_P(UrlParsing, SplitsIntoParts)
{
    const UrlCase& expected = GetParam();
    const auto url = Url::parse(expected.text);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), expected.text);
    EXPECT_EQ(url->scheme(), expected.scheme);
    EXPECT_EQ(url->host(), expected.host);
    EXPECT_EQ(url->hasAuthority(), url->percentEncodedHost().has_value());
    EXPECT_EQ(url->port(), expected.port);
    EXPECT_EQ(url->path(), expected.path);
    EXPECT_EQ(url->query(), expected.query);
    EXPECT_EQ(url->fragment(), expected.fragment);
}

INSTANTIATE_TEST_SUITE_P(Addresses, UrlParsing,
    testing::Values(UrlCase { "https://Example.COM./a", "https", "Example.COM.", {}, "/a" },
        UrlCase { "http://example.com", "http", "example.com" },
        UrlCase { "HTTPS://user:pw@example.com:8080/p/q?x=1&y=[2]#top", "HTTPS", "example.com", 8080, "/p/q",
            "x=1&y=[2]", "top" },
        UrlCase { "https://a@b@example.com/", "https", "example.com", {}, "/" },
        UrlCase { "https://example.com:/", "https", "example.com", {}, "/" },
        UrlCase { "https:///path", "https", "", {}, "/path" },
        UrlCase { "file:///tmp/a", "file", "", {}, "/tmp/a" },
        UrlCase { "about:blank", "about", std::nullopt, {}, "blank" },
        UrlCase { "mailto:someone@example.com", "mailto", std::nullopt, {}, "someone@example.com" },
        UrlCase { "https://ex%41mple.com/%7e", "https", "exAmple.com", {}, "/%7e" },
        UrlCase { "https://b\xC3\xBC" "cher.example/", "https", "b\xC3\xBC" "cher.example", {}, "/" },
        UrlCase { "https://[::1]:8443/", "https", "::1", 8443, "/" },
        UrlCase { "https://[fe80::1%25en0]/", "https", "fe80::1%en0", {}, "/" },
        UrlCase { "https://[::ffff:10.0.0.1]/", "https", "::ffff:10.0.0.1", {}, "/" },
        UrlCase { "https://[v1.fe]/", "https", "v1.fe", {}, "/" },
        UrlCase { "https://10.0.0.1/", "https", "10.0.0.1", {}, "/" },
        UrlCase { "https://example.com/a b|c%zz", "https", "example.com", {}, "/a b|c%zz" },
        UrlCase { "//example.com/x", std::nullopt, "example.com", {}, "/x" },
        UrlCase { "/only/a/path?q", std::nullopt, std::nullopt, {}, "/only/a/path", "q" },
        UrlCase { "", std::nullopt, std::nullopt }));

class UrlRefusal : public testing::TestWithParam<std::string> { };

TEST_P(UrlRefusal, IsNotAnAddress)
{
    EXPECT_EQ(Url::parse(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Texts, UrlRefusal,
    testing::Values("1http://example.com", "ht tp://example.com", ":no-scheme",
        "https://exa mple.com/", "https://example.com:443x/", "https://example.com:65536/",
        "https://example.com:-1/", "https://ex%4mple.com/", "https://a:b:c/", "https://[::1/",
        "https://[::1]x/", "https://[1:2:3:4:5:6:7:8:9]/", "https://[1::2::3]/", "https://[::1.2.3.256]/",
        "https://[fe80::1%en0]/", "https://[v.x]/", "https://exa\tmple.com/", "https://example.com/\n",
        "https://example.com/\x7F", "https://example.com/\xFF"));

TEST(Url, SchemeOnlyBeforeAnyPathQueryOrFragment)
{
    // A colon after a "/" belongs to the path of a relative reference.
    const auto url = Url::parse("a/b:c");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), std::nullopt);
    EXPECT_EQ(url->path(), "a/b:c");
}

TEST(Url, HostThatDecodesToIllFormedUtf8IsAbsent)
{
    const auto url = Url::parse("https://%FF.example/");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->percentEncodedHost(), "%FF.example");
    EXPECT_EQ(url->host(), std::nullopt);
}

TEST(Url, RemovingPercentEncoding)
{
    EXPECT_EQ(removingPercentEncoding("a%20b%2Fc"), "a b/c");
    EXPECT_EQ(removingPercentEncoding("%ED%95%9C"), "\xED\x95\x9C");
    EXPECT_EQ(removingPercentEncoding("100%"), std::nullopt);
    EXPECT_EQ(removingPercentEncoding("%g0"), std::nullopt);
    EXPECT_EQ(removingPercentEncoding("%C3"), std::nullopt); // a cut-off sequence
}

} // namespace
} // namespace quorvel

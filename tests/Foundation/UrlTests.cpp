#include "Foundation/Url.hpp"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(Url, SplitsTheGenericSyntax)
{
    const auto url = Url::parse("https://user:pw@example.com:8443/a/b%20c?x=1&y=/#part");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), "https://user:pw@example.com:8443/a/b%20c?x=1&y=/#part");
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->userInfo(), "user:pw");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a/b%20c");
    EXPECT_EQ(url->query(), "x=1&y=/");
    EXPECT_EQ(url->fragment(), "part");
}

TEST(Url, HostsPortsAndTheirLimits)
{
    const auto ipv6 = Url::parse("http://[::1]:8080");
    ASSERT_TRUE(ipv6);
    EXPECT_EQ(ipv6->host(), "[::1]");
    EXPECT_EQ(ipv6->port(), 8080);
    EXPECT_EQ(ipv6->path(), "");

    EXPECT_EQ(Url::parse("http://local%68ost/")->decodedHost(), "localhost");
    EXPECT_EQ(Url::parse("http://host:/x")->port(), std::nullopt);
    EXPECT_FALSE(Url::parse("localhost:11434")->host());
    EXPECT_EQ(Url::parse("localhost:11434")->scheme(), "localhost");

    for (const char* text : { "", "no-scheme", "1http://x", "http://exa mple.com", "http://x:65536", "http://x:8o",
             "http://[::1", "http://[nope]/", "http://x/%zz", "http://ä.example", "http://x/<>" })
        EXPECT_FALSE(Url::parse(text)) << text;
}

struct LenientCase {
    std::string text;
    std::string scheme;
    std::optional<std::string> decodedHost;
    std::optional<std::uint16_t> port = std::nullopt;
    std::string path = {};
    std::optional<std::string> query = std::nullopt;
    std::optional<std::string> fragment = std::nullopt;
};

void PrintTo(const LenientCase& lenientCase, std::ostream* out)
{
    *out << '"' << lenientCase.text << '"';
}

class LenientUrl : public testing::TestWithParam<LenientCase> { };

TEST_P(LenientUrl, TakesAddressesAsBrowsersShowThem)
{
    const LenientCase& expected = GetParam();
    const auto url = Url::parse(expected.text, Url::Syntax::lenient);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), expected.text);
    EXPECT_EQ(url->scheme(), expected.scheme);
    EXPECT_EQ(url->decodedHost(), expected.decodedHost);
    EXPECT_EQ(url->port(), expected.port);
    EXPECT_EQ(url->path(), expected.path);
    EXPECT_EQ(url->query(), expected.query);
    EXPECT_EQ(url->fragment(), expected.fragment);
}

INSTANTIATE_TEST_SUITE_P(Addresses, LenientUrl,
    testing::Values(LenientCase { "https://Example.COM./a", "https", "Example.COM.", {}, "/a" },
        LenientCase { "HTTPS://user:pw@example.com:8080/p/q?x=1&y=[2]|z#top^", "HTTPS", "example.com", 8080, "/p/q",
            "x=1&y=[2]|z", "top^" },
        LenientCase { "https://a@b@example.com/", "https", "example.com", {}, "/" },
        LenientCase { "https:///path", "https", "", {}, "/path" },
        LenientCase { "file:///tmp/a", "file", "", {}, "/tmp/a" },
        LenientCase { "about:blank", "about", std::nullopt, {}, "blank" },
        LenientCase { "https://ex%41mple.com/%7e", "https", "exAmple.com", {}, "/%7e" },
        LenientCase { "https://b\xC3\xBC" "cher.example/\xED\x95\x9C", "https", "b\xC3\xBC" "cher.example", {},
            "/\xED\x95\x9C" },
        LenientCase { "https://[::1]:8443/", "https", "[::1]", 8443, "/" },
        LenientCase { "https://example.com/a b%zz", "https", "example.com", {}, "/a b%zz" }));

TEST(Url, LenientSyntaxStillChecksSchemeHostAndPort)
{
    for (const char* text : { "", "example.com", "1http://example.com", "https://exa mple.com/",
             "https://exa|mple.com/", "https://example.com:443x/", "https://example.com:65536/", "https://ex%4mple.com/",
             "https://[::1/", "https://[::1]x/", "https://exa\tmple.com/", "https://example.com/\n",
             "https://example.com/\x7F", "https://example.com/\xFF" })
        EXPECT_FALSE(Url::parse(text, Url::Syntax::lenient)) << text;
    // The strict syntax refuses what the lenient one takes.
    EXPECT_FALSE(Url::parse("https://example.com/?a[]=1"));
    EXPECT_TRUE(Url::parse("https://example.com/?a[]=1", Url::Syntax::lenient));
}

TEST(Url, DecodedHostMustBeUtf8)
{
    const auto url = Url::parse("https://%FF.example/");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), "%FF.example");
    EXPECT_EQ(url->decodedHost(), std::nullopt);
    EXPECT_EQ(Url::parse("https://%ED%95%9C.example/")->decodedHost(), "\xED\x95\x9C.example");
}

// RFC 3986 section 5.4: every normal and abnormal example against its base.
TEST(Url, ResolvesReferencesAsTheStandardDoes)
{
    const auto base = Url::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    const std::pair<const char*, const char*> examples[] = {
        { "g:h", "g:h" }, { "g", "http://a/b/c/g" }, { "./g", "http://a/b/c/g" }, { "g/", "http://a/b/c/g/" },
        { "/g", "http://a/g" }, { "//g", "http://g" }, { "?y", "http://a/b/c/d;p?y" }, { "g?y", "http://a/b/c/g?y" },
        { "#s", "http://a/b/c/d;p?q#s" }, { "g#s", "http://a/b/c/g#s" }, { "g?y#s", "http://a/b/c/g?y#s" },
        { ";x", "http://a/b/c/;x" }, { "g;x", "http://a/b/c/g;x" }, { "g;x?y#s", "http://a/b/c/g;x?y#s" },
        { "", "http://a/b/c/d;p?q" }, { ".", "http://a/b/c/" }, { "./", "http://a/b/c/" }, { "..", "http://a/b/" },
        { "../", "http://a/b/" }, { "../g", "http://a/b/g" }, { "../..", "http://a/" }, { "../../", "http://a/" },
        { "../../g", "http://a/g" },
        // abnormal
        { "../../../g", "http://a/g" }, { "../../../../g", "http://a/g" }, { "/./g", "http://a/g" },
        { "/../g", "http://a/g" }, { "g.", "http://a/b/c/g." }, { ".g", "http://a/b/c/.g" }, { "g..", "http://a/b/c/g.." },
        { "..g", "http://a/b/c/..g" }, { "./../g", "http://a/b/g" }, { "./g/.", "http://a/b/c/g/" },
        { "g/./h", "http://a/b/c/g/h" }, { "g/../h", "http://a/b/c/h" }, { "g;x=1/./y", "http://a/b/c/g;x=1/y" },
        { "g;x=1/../y", "http://a/b/c/y" }, { "g?y/./x", "http://a/b/c/g?y/./x" }, { "g?y/../x", "http://a/b/c/g?y/../x" },
        { "g#s/./x", "http://a/b/c/g#s/./x" }, { "g#s/../x", "http://a/b/c/g#s/../x" }, { "http:g", "http:g" },
    };
    for (const auto& [reference, expected] : examples) {
        const auto resolved = base->resolving(reference);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(resolved->text(), expected) << reference;
    }
}

TEST(Url, ResolvingKeepsHostsAndRefusesWhatDoesNotParse)
{
    const auto page = Url::parse("https://example.com");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->resolving("img/i.png")->text(), "https://example.com/img/i.png");
    EXPECT_EQ(page->resolving("//cdn.example.net/i.png")->host(), "cdn.example.net");
    EXPECT_EQ(page->resolving("HTTPS://Example.com/x")->scheme(), "HTTPS");
    // A path that would start with "//" without an authority keeps its empty segment.
    EXPECT_EQ(Url::parse("foo:/a")->resolving("..//b")->text(), "foo:/.//b");

    for (const char* reference : { "1a:b", "a b:c", ":x", "-a:b", "x y", "i.png\n", "//exa mple.com/",
             "https://x:99999/" })
        EXPECT_FALSE(page->resolving(reference)) << reference;
    EXPECT_TRUE(page->resolving("x y", Url::Syntax::lenient));
}

TEST(Url, RemovesDotSegments)
{
    EXPECT_EQ(Url::removingDotSegments("/a/b/c/./../../g"), "/a/g");
    EXPECT_EQ(Url::removingDotSegments("mid/content=5/../6"), "mid/6");
    EXPECT_EQ(Url::removingDotSegments("/../../.."), "/");
    EXPECT_EQ(Url::removingDotSegments("/x/MacOS/../MacOS/server"), "/x/MacOS/server");
    EXPECT_EQ(Url::removingDotSegments("a//b/../c"), "a//c");
}

} // namespace
} // namespace quorvel

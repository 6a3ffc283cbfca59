#include "Foundation/Url.hpp"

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

} // namespace
} // namespace quorvel

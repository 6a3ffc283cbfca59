#include "ModelCore/ServerAddress.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Problem = ServerAddress::Problem;

std::variant<std::string, Problem> check(std::string_view text)
{
    auto result = ServerAddress::validate(text);
    if (const auto* url = std::get_if<Url>(&result))
        return url->text();
    return std::get<Problem>(result);
}

TEST(ServerAddress, ValidationTable)
{
    struct Case {
        const char* text;
        std::variant<std::string, Problem> expected;
    };
    const Case cases[] = {
        { "  http://localhost:11434/v1/ \n", std::string("http://localhost:11434/v1") },
        { "http://192.168.1.20", std::string("http://192.168.1.20") },
        { "HTTP://192.168.1.20:8000", std::string("HTTP://192.168.1.20:8000") },
        { "http://192.169.1.20", Problem::insecureRemote },
        { "http://172.16.0.5", std::string("http://172.16.0.5") },
        { "http://172.31.255.1", std::string("http://172.31.255.1") },
        { "http://172.32.0.1", Problem::insecureRemote },
        { "http://172.15.0.1", Problem::insecureRemote },
        { "http://169.254.10.10", std::string("http://169.254.10.10") },
        { "http://169.253.10.10", Problem::insecureRemote },
        { "http://10.1.2.3/api", std::string("http://10.1.2.3/api") },
        { "http://127.0.0.1:8080", std::string("http://127.0.0.1:8080") },
        { "http://studio.local:1234", std::string("http://studio.local:1234") },
        { "http://models.localhost", std::string("http://models.localhost") },
        { "http://notlocalhost", Problem::insecureRemote },
        { "http://example.com", Problem::insecureRemote },
        { "https://example.com/v1?x=1", std::string("https://example.com/v1?x=1") },
        { "http://[::1]:8080", std::string("http://[::1]:8080") },
        { "http://[fd12::1]", std::string("http://[fd12::1]") },
        { "http://[fe80::1]", std::string("http://[fe80::1]") },
        { "http://[2001:db8::1]", Problem::insecureRemote },
        { "https://[2001:db8::1]", std::string("https://[2001:db8::1]") },
        { "http://10.0.0", Problem::insecureRemote },
        { "http://10.0.0.256", Problem::insecureRemote },
        { "http://10.0.0.1.5", Problem::insecureRemote },
        // Resolvers read leading zeros as octal: 010.0.0.1 is 8.0.0.1, 0127.0.0.1 is 87.0.0.1.
        { "http://010.0.0.1", Problem::insecureRemote },
        { "http://0127.0.0.1", Problem::insecureRemote },
        { "http://2130706433", Problem::insecureRemote },
        { "localhost:11434", Problem::invalid },
        { "ftp://localhost", Problem::invalid },
        { "", Problem::invalid },
        { "   ", Problem::invalid },
        { "http://", Problem::invalid },
        { "http://[]", Problem::invalid },
        { "http:///v1", Problem::invalid },
        { "http://exa mple.com", Problem::invalid },
        // Credentials in an address would end up in settings, labels and on the screen.
        { "https://user:secret@example.com", Problem::invalid },
        { "http://user@localhost:11434", Problem::invalid },
        { "http://@localhost", Problem::invalid },
        // The host as it is resolved: fullwidth "１２７" and "ｌｏｃａｌ" are this computer.
        { "http://%EF%BC%91%EF%BC%92%EF%BC%97.0.0.1:8080", std::string("http://%EF%BC%91%EF%BC%92%EF%BC%97.0.0.1:8080") },
        { "http://studio.%EF%BD%8C%EF%BD%8F%EF%BD%83%EF%BD%81%EF%BD%8C", std::string("http://studio.%EF%BD%8C%EF%BD%8F%EF%BD%83%EF%BD%81%EF%BD%8C") },
        { "http://%EF%BD%85xample.com", Problem::insecureRemote },
        // A host that does not map reaches nothing.
        { "https://%CC%81x.com", Problem::invalid },
        { "http://%E2%80%AElocalhost", Problem::invalid },
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ServerAddress, LocalAndLoopbackHosts)
{
    for (const char* host :
        { "localhost", "LOCALHOST", "a.b.localhost", "mac.local", "[::1]", "::1", "fc00::1", "fd12:3456::1", "fe80::1",
            "10.0.0.1", "127.0.0.1", "169.254.1.1", "172.16.0.1", "172.31.0.1", "192.168.0.1" })
        EXPECT_TRUE(ServerAddress::isLocal(host)) << host;
    for (const char* host : { "example.com", "local", "localhostx", "192.167.0.1", "172.32.0.1", "2001:db8::1",
             "11.0.0.1", "10.0.0", "1.2.3.4.5", "10..0.1", "+10.0.0.1" })
        EXPECT_FALSE(ServerAddress::isLocal(host)) << host;

    for (const char* host : { "localhost", "api.localhost", "127.0.0.1", "127.255.0.9", "[::1]" })
        EXPECT_TRUE(ServerAddress::isLoopback(host)) << host;
    for (const char* host : { "mac.local", "10.0.0.1", "192.168.1.2", "fd00::1", "fe80::1", "0127.0.0.1" })
        EXPECT_FALSE(ServerAddress::isLoopback(host)) << host;
}

TEST(ServerAddress, HostsAreTestedAsTheResolverSeesThem)
{
    const struct {
        const char* host;
        bool local;
        bool loopback;
    } cases[] = {
        { "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.\xEF\xBC\x90.\xEF\xBC\x90.\xEF\xBC\x91", true, true }, // １２７.０.０.１
        { "\xC2\xB9\xC2\xB2\xE2\x81\xB7.0.0.1", true, true }, // ¹²⁷.0.0.1
        { "\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C\xEF\xBD\x88\xEF\xBD\x8F\xEF\xBD\x93\xEF\xBD\x94",
            true, true }, // ｌｏｃａｌｈｏｓｔ
        { "api.LOCAL\xEF\xBC\xA8OST", true, true }, // api.LOCALＨOST
        { "\xEF\xBC\x91\xEF\xBC\x99\xEF\xBC\x92.168.0.1", true, false }, // １９２.168.0.1
        { "mac.\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C", true, false }, // mac.ｌｏｃａｌ
        { "l\xD0\xBE" "calhost", false, false }, // a Cyrillic "о": another name
        { "\xEF\xBC\x91\xEF\xBC\x91.0.0.1", false, false }, // １１.0.0.1
        { "127.0.0.1", true, true },
        { "example.com", false, false },
        { "\xE2\x80\xAE" "localhost", false, false }, // does not map
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerAddress::isLocal(c.host), c.local) << '"' << c.host << '"';
        EXPECT_EQ(ServerAddress::isLoopback(c.host), c.loopback) << '"' << c.host << '"';
    }
}

TEST(ServerAddress, KeysTravelOverHttpsOrToThisComputer)
{
    const auto allows = [](const char* text) { return ServerAddress::allowsKey(*Url::parse(text)); };
    EXPECT_TRUE(allows("https://example.com"));
    EXPECT_TRUE(allows("https://192.168.1.5"));
    EXPECT_TRUE(allows("http://localhost:11434/v1"));
    EXPECT_TRUE(allows("http://127.0.0.1"));
    EXPECT_TRUE(allows("http://[::1]:8080"));
    EXPECT_FALSE(allows("http://192.168.1.5"));
    EXPECT_FALSE(allows("http://studio.local"));
    EXPECT_FALSE(allows("http://example.com"));
    EXPECT_FALSE(allows("ftp://localhost"));
    EXPECT_FALSE(allows("http://evil.example%00.localhost"));
    EXPECT_FALSE(allows("http://local%68ost"));
}

TEST(ServerAddress, DefaultNameAndDisplayText)
{
    const auto url = std::get<Url>(ServerAddress::validate(" http://localhost:11434/v1/ "));
    EXPECT_EQ(ServerAddress::defaultName(url), "localhost:11434");
    EXPECT_EQ(ServerAddress::displayText(url), "localhost:11434");

    const auto ipv6 = std::get<Url>(ServerAddress::validate("http://[::1]:8080"));
    EXPECT_EQ(ServerAddress::defaultName(ipv6), "[::1]:8080");
    EXPECT_EQ(ServerAddress::defaultName(*Url::parse("https://example.com/v1")), "example.com");
    EXPECT_EQ(ServerAddress::defaultName(*Url::parse("mailto:someone")), "mailto:someone");

    EXPECT_EQ(ServerAddress::displayText(*Url::parse("https://example.com/v1/chat")), "example.com/v1/chat");
    EXPECT_EQ(ServerAddress::displayText(*Url::parse("https://example.com/api/v1//")), "example.com/api");
    EXPECT_EQ(ServerAddress::displayText(*Url::parse("https://example.com/v1/v1")), "example.com/v1");
}

TEST(ServerAddress, ProblemMessages)
{
    EXPECT_EQ(ServerAddress::message(Problem::invalid), LocalizedText::key("serverAddressInvalid"));
    EXPECT_EQ(ServerAddress::message(Problem::insecureRemote), LocalizedText::key("serverAddressInsecureRemote"));
    EXPECT_EQ(ServerAddress::message(Problem::insecureKey), LocalizedText::key("serverAddressInsecureKey"));
}

} // namespace
} // namespace quorvel

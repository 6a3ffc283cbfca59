#include "Platform/OSRelease.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(OSRelease, FieldsWithAndWithoutQuotes)
{
    constexpr std::string_view text = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                      "NAME=Debian\n"
                                      "VERSION_ID=\"12\"\r\n"
                                      "# VERSION_ID=\"11\"\n"
                                      "VERSION_CODENAME='book\\'worm'\n"
                                      "ID=debian";
    EXPECT_EQ(OSRelease::field(text, "VERSION_ID"), "12");
    EXPECT_EQ(OSRelease::field(text, "NAME"), "Debian");
    EXPECT_EQ(OSRelease::field(text, "ID"), "debian");
    EXPECT_EQ(OSRelease::field(text, "VERSION_CODENAME"), "book'worm");
    EXPECT_EQ(OSRelease::field(text, "PRETTY_NAME"), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(OSRelease::field(text, "VERSION"), std::nullopt);
    EXPECT_EQ(OSRelease::field("", "ID"), std::nullopt);
}

TEST(OSRelease, TheSystemsFileNamesItsSystem)
{
    const std::string text = OSRelease::text();
    if (text.empty())
        GTEST_SKIP() << "this system has no os-release file";
    EXPECT_TRUE(OSRelease::field(text, "ID") || OSRelease::field(text, "NAME"));
}

} // namespace
} // namespace quorvel

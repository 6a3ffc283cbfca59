#include "AppSupport/Updates/BundleVersion.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(BundleVersion, ComparesDottedNumbersNumerically)
{
    struct Case {
        const char* older;
        const char* newer;
    };
    for (const auto& [older, newer] : { Case { "9", "10" }, Case { "1.9", "1.10" }, Case { "1.2", "1.2.1" },
             Case { "1.2.9", "1.3" }, Case { "0.0.1", "1" }, Case { "312", "312.0.1" } }) {
        const auto a = BundleVersion::parse(older);
        const auto b = BundleVersion::parse(newer);
        ASSERT_TRUE(a && b) << older << " " << newer;
        EXPECT_LT(*a, *b) << older << " < " << newer;
        EXPECT_GT(*b, *a) << newer << " > " << older;
    }
    EXPECT_EQ(BundleVersion::parse("1.0"), BundleVersion::parse("1"));
    EXPECT_EQ(BundleVersion::parse("01.2.0.0"), BundleVersion::parse("1.2"));
}

TEST(BundleVersion, RefusesTextThatIsNotDottedNumbers)
{
    for (const char* text : { "", ".", "1.", ".1", "1..2", "1.2a", "v1", "1 2", "-1", "1.0-beta", "1234567890" })
        EXPECT_FALSE(BundleVersion::parse(text)) << '"' << text << '"';
    EXPECT_TRUE(BundleVersion::parse("123456789"));
}

} // namespace
} // namespace quorvel

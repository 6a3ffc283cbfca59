#include <gtest/gtest.h>

#include "ContextStorage/StateKey.hpp"

namespace quorvel {
namespace {

TEST(StateCodec, DatesRoundTripAndReadIntegerTexts)
{
    for (const double seconds : { 0.0, 1700000000.0, 1700000000.125, -5.5, 1e-3 }) {
        const std::string text = StateCodec::encodeDate(Date(seconds));
        EXPECT_EQ(StateCodec::decodeDate(text), Date(seconds)) << text;
    }
    EXPECT_EQ(StateCodec::encodeDate(Date(1700000000)), "1700000000.0");
    EXPECT_EQ(StateCodec::decodeDate("1700000000"), Date(1700000000));
    EXPECT_EQ(StateCodec::decodeDate("+12.5"), Date(12.5));
    for (const char* unreadable : { "", "soon", "12 ", " 12", "1,5", "inf", "nan", "+", "+-1" })
        EXPECT_EQ(StateCodec::decodeDate(unreadable), std::nullopt) << unreadable;
}

TEST(StateCodec, IntegersRoundTripWithASign)
{
    for (const std::int64_t value : { std::int64_t { 0 }, std::int64_t { -42 }, INT64_MAX, INT64_MIN })
        EXPECT_EQ(StateCodec::decodeInt64(StateCodec::encodeInt64(value)), value);
    EXPECT_EQ(StateCodec::decodeInt64("+7"), 7);
    for (const char* unreadable : { "", "7.0", "1e3", "x", "99999999999999999999", "-" })
        EXPECT_EQ(StateCodec::decodeInt64(unreadable), std::nullopt) << unreadable;
}

TEST(StateCodec, TextSetsAreSortedAndSplitAtCommas)
{
    EXPECT_EQ(StateCodec::encodeTextSet({ "b", "a", "c:1" }), "a,b,c:1");
    EXPECT_EQ(StateCodec::encodeTextSet({}), "");
    EXPECT_EQ(StateCodec::decodeTextSet(",a,,b,"), (std::set<std::string> { "a", "b" }));
    EXPECT_EQ(StateCodec::decodeTextSet(""), std::set<std::string> {});
}

TEST(StateKeys, NamesOfTheStoredKeys)
{
    EXPECT_EQ(StateKeys::returnCardRequestedAt().name, "returnCardRequestedAt");
    EXPECT_EQ(StateKeys::highestDeletedContext().name, "highestDeletedContext");
    EXPECT_EQ(StateKeys::usageInstallID().encode("x"), "x");
    EXPECT_EQ(StateKeys::appliedNoteChanges().decode("2:5,1:3"), (std::set<std::string> { "1:3", "2:5" }));
}

} // namespace
} // namespace quorvel

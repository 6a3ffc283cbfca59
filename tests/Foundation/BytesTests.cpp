#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Hashing.hpp"
#include "Foundation/Uuid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace quorvel {
namespace {

TEST(Base64, RoundTripsAndRejectsNonCanonicalTexts)
{
    for (const std::string text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        EXPECT_EQ(base64Decode(base64Encode(byteView(text))), bytesOf(text));
        EXPECT_EQ(base64UrlDecode(base64UrlEncode(byteView(text))), bytesOf(text));
    }
    EXPECT_EQ(base64Encode(byteView("foobar?>")), "Zm9vYmFyPz4=");
    EXPECT_EQ(base64UrlEncode(byteView("foobar?>")), "Zm9vYmFyPz4");
    EXPECT_FALSE(base64Decode("Zm9=")); // stray bits
    EXPECT_FALSE(base64Decode("Zm9vYmFyPz4")); // missing padding
    EXPECT_FALSE(base64UrlDecode("Zm9vYmFyPz4=")); // padding in the URL form
    EXPECT_FALSE(base64Decode("Zm9v!A=="));
}

TEST(Hashing, MatchesKnownAnswers)
{
    EXPECT_EQ(hexString(sha256(byteView("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231 test case 2.
    EXPECT_EQ(hexString(hmacSha256(byteView("Jefe"), byteView("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(randomBytes(33).size(), 33u);
}

TEST(Uuid, RandomTextsAreUpperCaseVersionFourAndParseBack)
{
    const Uuid uuid = Uuid::random();
    const std::string text = uuid.text();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4');
    EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
    EXPECT_EQ(Uuid::parse(text), uuid);
    EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_FALSE(Uuid::parse("E621E1F8C36C-495A-93FC-0C247A3E6E5F0"));
    EXPECT_NE(Uuid::random(), Uuid::random());
}

TEST(Date, WholeSecondsReferenceDateAndDecimalTexts)
{
    EXPECT_EQ(Date(10.7).flooredToSecond(), Date(10));
    EXPECT_EQ(Date(10.2).ceiledToSecond(), Date(11));
    EXPECT_EQ(Date(-0.5).flooredToSecond(), Date(-1));
    EXPECT_EQ(Date::fromReferenceSeconds(0).secondsSince1970(), 978307200.0);
    EXPECT_EQ(Date(978307260.5).secondsSinceReferenceDate(), 60.5);
    EXPECT_EQ(shortestDecimalText(1), "1.0");
    EXPECT_EQ(shortestDecimalText(0.1), "0.1");
    EXPECT_EQ(shortestDecimalText(-2.5), "-2.5");
    EXPECT_EQ(shortestDecimalText(1234567.0), "1234567.0");
    EXPECT_EQ(shortestDecimalText(1700000000.0), "1700000000.0");
    EXPECT_EQ(shortestDecimalText(1700000000.25), "1700000000.25");
    EXPECT_EQ(shortestDecimalText(0.0001), "0.0001");
    EXPECT_EQ(shortestDecimalText(0.00001), "1e-05");
    EXPECT_EQ(shortestDecimalText(1e20), "1e+20");
}

TEST(Date, Iso8601MillisecondTexts)
{
    EXPECT_EQ(iso8601MillisecondText(Date(1741064767.089)), "2025-03-04T05:06:07.089Z");
    EXPECT_EQ(iso8601MillisecondText(Date(0)), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(iso8601MillisecondText(Date(951782399.9999)), "2000-02-28T23:59:59.999Z"); // cut, not rounded up
    EXPECT_EQ(iso8601MillisecondText(Date(951868800.5)), "2000-03-01T00:00:00.500Z"); // after 29 February
    EXPECT_EQ(iso8601MillisecondText(Date(-0.001)), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(iso8601MillisecondText(Date::distantFuture()), "4001-01-01T00:00:00.000Z");
    EXPECT_THROW(iso8601MillisecondText(Date(std::nan(""))), std::domain_error);
    EXPECT_THROW(iso8601MillisecondText(Date(HUGE_VAL)), std::domain_error);
}

} // namespace
} // namespace quorvel

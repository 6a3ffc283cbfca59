#include "ContextCore/Sync/SyncCipher.hpp"

#include <cmath>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/Sync/CipherFailureOf.hpp"

namespace quorvel {
namespace {

using Field = SyncCipher::Field;
using Code = CipherFailure::Code;

Bytes keyOf(std::uint8_t first)
{
    Bytes key(32);
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(first + i);
    return key;
}

using test::failureOf;

class SyncCipherTest : public testing::Test {
protected:
    SyncCipher cipher {keyOf(0)};
    SyncCipher otherCipher {keyOf(100)};

    // The sealed box inside a sealed text.
    static Bytes boxOf(const std::string& sealed) { return *base64UrlDecode(std::string_view(sealed).substr(3)); }
    static std::string textOf(const Bytes& box) { return "e1." + base64UrlEncode(box); }
};

TEST_F(SyncCipherTest, OnlyA32ByteKeyMakesACipher)
{
    for (const std::size_t size : {0, 16, 31, 33, 64})
        EXPECT_EQ(failureOf([&] { SyncCipher(Bytes(size)); }), Code::invalidKey) << size;
    EXPECT_NO_THROW(SyncCipher(Bytes(32)));
    EXPECT_EQ(SyncCipher::generateKey().size(), 32u);
    EXPECT_NE(SyncCipher::generateKey(), SyncCipher::generateKey());
}

TEST_F(SyncCipherTest, KeyIDIs22Base64UrlCharactersOfTheKey)
{
    EXPECT_EQ(cipher.keyID().size(), 22u);
    EXPECT_TRUE(base64UrlDecode(cipher.keyID()).has_value());
    EXPECT_EQ(SyncCipher(keyOf(0)).keyID(), cipher.keyID());
    EXPECT_NE(otherCipher.keyID(), cipher.keyID());
    EXPECT_EQ(SyncCipher(keyOf(0)), cipher);
}

TEST_F(SyncCipherTest, FieldRawValuesAreTheWireNames)
{
    EXPECT_EQ(rawValue(Field::projectName), "project.name");
    EXPECT_EQ(rawValue(Field::appSiteSite), "appsite.site");
    EXPECT_EQ(rawValue(Field::iconSite), "icon.site");
    std::set<std::string_view> raws;
    for (const auto field : allCases<Field>()) {
        raws.insert(rawValue(field));
        EXPECT_EQ(fromRawValue<Field>(rawValue(field)), field);
    }
    EXPECT_EQ(raws.size(), 12u);
    EXPECT_EQ(fromRawValue<Field>("Project.name"), std::nullopt);
    EXPECT_EQ(fromRawValue<Field>(""), std::nullopt);
}

TEST_F(SyncCipherTest, SealingIsDeterministicPerFieldAndKey)
{
    const auto sealed = cipher.seal("Quarterly report", Field::contextName);
    EXPECT_EQ(cipher.seal("Quarterly report", Field::contextName), sealed);
    EXPECT_NE(cipher.seal("Quarterly report", Field::contextAbout), sealed);
    EXPECT_NE(otherCipher.seal("Quarterly report", Field::contextName), sealed);
    EXPECT_NE(cipher.seal("Quarterly report.", Field::contextName), sealed);
    EXPECT_EQ(cipher.open(sealed), "Quarterly report");

    // Every field opens back, whatever it was sealed with.
    for (const auto field : allCases<Field>())
        EXPECT_EQ(cipher.open(cipher.seal("x", field)), "x");
}

TEST_F(SyncCipherTest, SealedTextLengthFollowsThePlaintextLength)
{
    EXPECT_EQ(cipher.seal("a", Field::noteText).size(), 42u);
    for (std::size_t n = 1; n < 70; ++n) {
        const auto sealed = cipher.seal(std::string(n, 'q'), Field::noteText);
        EXPECT_EQ(sealed.size(), 3 + static_cast<std::size_t>(std::ceil(4.0 * (n + 28) / 3.0))) << n;
        EXPECT_TRUE(sealed.starts_with("e1."));
    }
}

TEST_F(SyncCipherTest, EmptyTextStaysEmptyBothWays)
{
    EXPECT_EQ(cipher.seal("", Field::contextLatest), "");
    EXPECT_EQ(cipher.open(""), "");
}

TEST_F(SyncCipherTest, NonAsciiTextRoundTrips)
{
    const std::string text = "회의 준비 — naïve café ☕ 🚀";
    EXPECT_EQ(cipher.open(cipher.seal(text, Field::activityText)), text);
}

TEST_F(SyncCipherTest, MalformedSealedTextsAreRefused)
{
    const auto sealed = cipher.seal("hello", Field::noteText);
    const std::string body = sealed.substr(3);
    const std::vector<std::string> malformed = {
        "e1.",
        "E1." + body,
        "e2." + body,
        body,
        "e1" + body,
        sealed + "=",
        sealed + "==",
        "e1." + std::string(body).replace(5, 1, "+"),
        "e1." + std::string(body).replace(5, 1, "/"),
        "e1." + body.substr(0, 10) + " " + body.substr(10),
        textOf(Bytes(27)), // shorter than nonce and tag
        "e1.A", // not base64url
    };
    for (const auto& text : malformed)
        EXPECT_EQ(failureOf([&] { cipher.open(text); }), Code::malformed) << text;

    // A non-canonical last character: the spare bits of the last symbol are not zero.
    auto box = boxOf(sealed);
    const auto canonical = base64UrlEncode(box);
    if (box.size() % 3 != 0) {
        static constexpr std::string_view alphabet
            = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        auto stray = canonical;
        stray.back() = alphabet[alphabet.find(stray.back()) + 1];
        EXPECT_EQ(failureOf([&] { cipher.open("e1." + stray); }), Code::malformed);
    }
}

TEST_F(SyncCipherTest, AlteredBoxesAndOtherKeysAreUnauthenticated)
{
    const auto sealed = cipher.seal("hello world", Field::noteText);
    const auto box = boxOf(sealed);
    // Every byte: nonce, ciphertext and tag.
    for (std::size_t i = 0; i < box.size(); ++i) {
        auto altered = box;
        altered[i] ^= 0x01;
        EXPECT_EQ(failureOf([&] { cipher.open(textOf(altered)); }), Code::unauthenticated) << i;
    }
    EXPECT_EQ(failureOf([&] { otherCipher.open(sealed); }), Code::unauthenticated);
    // The smallest box: a sealed empty plaintext that does not authenticate.
    EXPECT_EQ(failureOf([&] { cipher.open(textOf(Bytes(28))); }), Code::unauthenticated);
}

TEST_F(SyncCipherTest, PlaintextThatIsNotUtf8IsMalformed)
{
    for (const Bytes& invalid : {Bytes {0xFF}, Bytes {0xC0, 0x80}, Bytes {0xED, 0xA0, 0x80}, Bytes {'a', 0xE2, 0x82}}) {
        const auto text = "e1." + base64UrlEncode(cipher.sealedBox(invalid, Field::noteText));
        EXPECT_EQ(failureOf([&] { cipher.open(text); }), Code::malformed);
    }
}

TEST_F(SyncCipherTest, SealedDataCarriesAVersionByte)
{
    const Bytes image = {0x89, 'P', 'N', 'G', 0x00, 0x01};
    const auto sealed = cipher.sealData(image, Field::iconApp);
    EXPECT_EQ(sealed.size(), image.size() + 29);
    EXPECT_EQ(sealed.front(), 0x01);
    EXPECT_EQ(sealed, cipher.sealData(image, Field::iconApp));
    EXPECT_NE(sealed, cipher.sealData(image, Field::iconSite));
    EXPECT_EQ(cipher.openData(sealed), image);

    const auto empty = cipher.sealData({}, Field::iconSite);
    EXPECT_EQ(empty.size(), 29u);
    EXPECT_EQ(cipher.openData(empty), Bytes {});

    EXPECT_EQ(failureOf([&] { cipher.openData({}); }), Code::malformed);
    auto otherVersion = sealed;
    otherVersion[0] = 0x02;
    EXPECT_EQ(failureOf([&] { cipher.openData(otherVersion); }), Code::malformed);
    EXPECT_EQ(failureOf([&] { cipher.openData(Bytes(28, 0x01)); }), Code::malformed);
    EXPECT_EQ(failureOf([&] { otherCipher.openData(sealed); }), Code::unauthenticated);
    auto altered = sealed;
    altered.back() ^= 0x80;
    EXPECT_EQ(failureOf([&] { cipher.openData(altered); }), Code::unauthenticated);
}

TEST_F(SyncCipherTest, SealedBoxIsTheCommonStepOfBothForms)
{
    const auto box = cipher.sealedBox(bytesOf("com.example.editor"), Field::appSiteApp);
    EXPECT_EQ(box.size(), 18u + 28u);
    EXPECT_EQ("e1." + base64UrlEncode(box), cipher.seal("com.example.editor", Field::appSiteApp));
    Bytes data {0x01};
    data.insert(data.end(), box.begin(), box.end());
    EXPECT_EQ(data, cipher.sealData(bytesOf("com.example.editor"), Field::appSiteApp));
}

TEST(CipherFailureTest, ComparesByCodeAndSaysNothingOfTheValue)
{
    EXPECT_EQ(CipherFailure(Code::malformed), CipherFailure(Code::malformed));
    EXPECT_FALSE(CipherFailure(Code::malformed) == CipherFailure(Code::unauthenticated));
    EXPECT_STREQ(CipherFailure(Code::invalidKey).what(), "the key is not 32 bytes long");
}

} // namespace
} // namespace quorvel

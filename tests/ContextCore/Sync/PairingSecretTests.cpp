#include "ContextCore/Sync/PairingSecret.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/Sync/CipherFailureOf.hpp"

namespace quorvel {
namespace {

using Code = CipherFailure::Code;

using test::failureOf;

Bytes syncKey() { return Bytes(32, 0x5A); }

TEST(PairingSecretTest, GeneratedCodeHasItsForm)
{
    const auto secret = PairingSecret::generate();
    EXPECT_TRUE(secret.qrString().starts_with("quorvel-pair:1:"));
    EXPECT_EQ(secret.qrString().size(), 15u + 43u);
    EXPECT_EQ(secret.lookup().size(), 43u);
    EXPECT_EQ(secret.lookupHash().size(), 43u);
    EXPECT_NE(secret.lookup(), secret.lookupHash());
    EXPECT_NE(PairingSecret::generate().qrString(), secret.qrString());
}

TEST(PairingSecretTest, CodeReadsBackToTheSameSecret)
{
    const auto secret = PairingSecret::generate();
    const auto read = PairingSecret::fromQRString(secret.qrString());
    EXPECT_EQ(read.qrString(), secret.qrString());
    EXPECT_EQ(read.lookup(), secret.lookup());
    EXPECT_EQ(read.lookupHash(), secret.lookupHash());
    EXPECT_EQ(read.wrapKey(), secret.wrapKey());
    EXPECT_EQ(read.unwrap(secret.wrap(syncKey())), syncKey());
}

TEST(PairingSecretTest, MalformedCodesAreRefused)
{
    const auto code = PairingSecret::generate().qrString();
    const std::string body = code.substr(15);
    const std::vector<std::string> malformed = {
        "",
        body,
        "Quorvel-pair:1:" + body,
        "quorvel-pair:2:" + body,
        "quorvel-pair:1:" + body + "=",
        "quorvel-pair:1:" + base64UrlEncode(Bytes(31)),
        "quorvel-pair:1:" + base64UrlEncode(Bytes(33)),
        "quorvel-pair:1:" + base64Encode(Bytes(32, 0xFB)),
        "quorvel-pair:1:",
        " " + code,
    };
    for (const auto& text : malformed)
        EXPECT_EQ(failureOf([&] { PairingSecret::fromQRString(text); }), Code::malformed) << text;
}

TEST(PairingSecretTest, WrapsOnly32ByteKeysWithAFreshNonce)
{
    const auto secret = PairingSecret::generate();
    EXPECT_EQ(failureOf([&] { secret.wrap(Bytes(16)); }), Code::invalidKey);
    EXPECT_EQ(failureOf([&] { secret.wrap(Bytes(33)); }), Code::invalidKey);

    const auto first = secret.wrap(syncKey());
    const auto second = secret.wrap(syncKey());
    EXPECT_EQ(first.size(), 80u);
    EXPECT_EQ(second.size(), 80u);
    EXPECT_NE(first, second);
    EXPECT_EQ(secret.unwrap(first), syncKey());
    EXPECT_EQ(secret.unwrap(second), syncKey());
}

TEST(PairingSecretTest, UnwrapRefusesOtherSecretsAndOtherForms)
{
    const auto secret = PairingSecret::generate();
    const auto wrapped = secret.wrap(syncKey());
    EXPECT_EQ(failureOf([&] { PairingSecret::generate().unwrap(wrapped); }), Code::unauthenticated);

    auto box = *base64UrlDecode(wrapped);
    box[20] ^= 0x04;
    EXPECT_EQ(failureOf([&] { secret.unwrap(base64UrlEncode(box)); }), Code::unauthenticated);

    EXPECT_EQ(failureOf([&] { secret.unwrap(base64UrlEncode(Bytes(59))); }), Code::malformed);
    EXPECT_EQ(failureOf([&] { secret.unwrap(base64UrlEncode(Bytes(61))); }), Code::malformed);
    EXPECT_EQ(failureOf([&] { secret.unwrap(wrapped + "="); }), Code::malformed);
    EXPECT_EQ(failureOf([&] { secret.unwrap(""); }), Code::malformed);
}

} // namespace
} // namespace quorvel

#include "tests/support/TestSigningKey.hpp"

#include <stdexcept>

#include <openssl/evp.h>

#include "tests/support/OpenSslPointers.hpp"

namespace quorvel::test {

struct TestSigningKey::Key {
    KeyPointer pair;
};

namespace {

struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

TestSigningKey::TestSigningKey()
    : key_(std::make_unique<Key>())
{
    key_->pair.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key_->pair)
        throw std::runtime_error("No Ed25519 key could be made");
}

TestSigningKey::~TestSigningKey() = default;

std::array<std::uint8_t, 32> TestSigningKey::publicKey() const
{
    std::array<std::uint8_t, 32> raw {};
    std::size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key_->pair.get(), raw.data(), &length) != 1 || length != raw.size())
        throw std::runtime_error("The Ed25519 public key could not be read");
    return raw;
}

std::string TestSigningKey::publicKeyBase64() const
{
    return base64Encode(publicKey());
}

std::array<std::uint8_t, 64> TestSigningKey::sign(ByteView bytes) const
{
    std::array<std::uint8_t, 64> signature {};
    std::size_t length = signature.size();
    const std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->pair.get()) != 1
        || EVP_DigestSign(context.get(), signature.data(), &length, bytes.data(), bytes.size()) != 1
        || length != signature.size())
        throw std::runtime_error("Ed25519 signing failed");
    return signature;
}

std::string TestSigningKey::signatureBase64(ByteView bytes) const
{
    return base64Encode(sign(bytes));
}

} // namespace quorvel::test

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Foundation/Bytes.hpp"

namespace quorvel::test {

// An Ed25519 key pair made for one test, signing as an update publisher does.
class TestSigningKey {
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    // The raw 32-byte public key in base64, as Info.json carries it.
    std::string publicKeyBase64() const;
    std::array<std::uint8_t, 32> publicKey() const;
    // The 64-byte signature over `bytes`, and its base64 as a feed carries it.
    std::array<std::uint8_t, 64> sign(ByteView bytes) const;
    std::string signatureBase64(ByteView bytes) const;

private:
    struct Key;
    std::unique_ptr<Key> key_;
};

} // namespace quorvel::test

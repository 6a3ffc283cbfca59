#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ContextCore/Sync/AesGcm.hpp"
#include "ContextCore/Sync/CipherFailure.hpp"
#include "Foundation/Bytes.hpp"

namespace quorvel {

// The one-time secret of a phone pairing, shown as a QR code. From it both sides derive a
// lookup value (the phone presents it to find the pairing), the lookup hash (all the server
// keeps of it) and a wrap key that carries the sync key to the phone. The secret itself lives
// only inside `qrString`. An immutable value; failures are CipherFailure values.
class PairingSecret {
public:
    using Secret = std::array<std::uint8_t, 32>;

    static constexpr std::string_view codePrefix = "quorvel-pair:1:";

    // A fresh secret from the system's secure random source.
    static PairingSecret generate();
    explicit PairingSecret(const Secret& secret);
    // Reads a pairing code: the prefix, then exactly 32 bytes as strict base64url. Throws
    // CipherFailure(malformed) otherwise.
    static PairingSecret fromQRString(std::string_view code);

    // "quorvel-pair:1:" + 43 base64url characters.
    const std::string& qrString() const { return qrString_; }
    // 43 base64url characters each.
    const std::string& lookup() const { return lookup_; }
    const std::string& lookupHash() const { return lookupHash_; }
    const AesGcm::Key& wrapKey() const { return wrapKey_; }

    // The 32-byte sync key sealed under the wrap key with a random nonce, as 80 base64url
    // characters; two wraps differ. Throws CipherFailure(invalidKey) for another key length.
    std::string wrap(ByteView syncKey) const;
    // Throws CipherFailure: malformed (not 60 bytes of canonical base64url) or unauthenticated.
    Bytes unwrap(std::string_view wrappedKey) const;

    friend bool operator==(const PairingSecret&, const PairingSecret&) = default;

private:
    std::string qrString_;
    std::string lookup_;
    std::string lookupHash_;
    AesGcm::Key wrapKey_;
};

} // namespace quorvel

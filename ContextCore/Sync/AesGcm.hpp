#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "Foundation/Bytes.hpp"

namespace quorvel {

// AES-256-GCM over the sealed-box form that the sync cipher and the pairing secret share:
// the 12-byte nonce, the ciphertext (as long as the plaintext) and the 16-byte tag.
namespace AesGcm {

using Key = std::array<std::uint8_t, 32>;
using Nonce = std::array<std::uint8_t, 12>;

inline constexpr std::size_t nonceSize = 12;
inline constexpr std::size_t tagSize = 16;
inline constexpr std::size_t boxOverhead = nonceSize + tagSize;

// Seals `plaintext` under `key` and `nonce`, authenticating `additionalData` too. Cannot fail
// for valid arguments; a failure of the crypto library stops the program.
Bytes seal(const Key& key, const Nonce& nonce, ByteView additionalData, ByteView plaintext);

// Opens a sealed box of at least boxOverhead bytes; nothing when it does not authenticate.
std::optional<Bytes> open(const Key& key, ByteView additionalData, ByteView box);

// The first 32 bytes of `bytes` as a key; `bytes` must hold at least that many.
Key key(ByteView bytes);

} // namespace AesGcm

} // namespace quorvel

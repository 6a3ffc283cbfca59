#pragma once

#include <array>
#include <cstdint>

#include "Foundation/Bytes.hpp"

namespace quorvel {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(ByteView data);
Sha256Digest hmacSha256(ByteView key, ByteView data);

// Fills `count` bytes from the system's cryptographic random source; throws on failure.
Bytes randomBytes(std::size_t count);

} // namespace quorvel

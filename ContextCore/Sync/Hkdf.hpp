#pragma once

#include <cstddef>
#include <string_view>

#include "Foundation/Bytes.hpp"

namespace quorvel {

// HKDF with SHA-256 (RFC 5869), extract and expand, with an empty salt: `length` bytes of output
// keying material for the input keying material `key` and the context label `info`.
// A failure of the crypto library stops the program.
Bytes hkdfSha256(ByteView key, std::string_view info, std::size_t length);

} // namespace quorvel

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "Foundation/Bytes.hpp"

namespace quorvel {

// The publisher's Ed25519 signature over an update archive's bytes, checked with the public key
// the app carries. The file is memory-mapped, so an archive of any size is checked without
// being read into the heap.
class ArchiveSignature {
public:
    using PublicKey = std::array<std::uint8_t, 32>;
    using Signature = std::array<std::uint8_t, 64>;

    ArchiveSignature() = delete;

    // The base64 text of a raw 32-byte public key, or of a 64-byte signature; none when the text
    // is not strict base64 of exactly that many bytes.
    static std::optional<PublicKey> publicKey(std::string_view base64);
    static std::optional<Signature> signature(std::string_view base64);

    // Whether `signature` is `key`'s signature over the whole of `file`. Throws UpdateError
    // (fileSystem) when the file cannot be opened or mapped, or is empty.
    static bool verifies(const std::filesystem::path& file, const Signature& signature, const PublicKey& key);
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView byteView(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline Bytes bytesOf(std::string_view text)
{
    const auto view = byteView(text);
    return {view.begin(), view.end()};
}

inline std::string textOf(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Lower-case hexadecimal.
std::string hexString(ByteView bytes);

// Standard base64 with padding, and the URL alphabet without padding.
std::string base64Encode(ByteView bytes);
std::string base64UrlEncode(ByteView bytes);
// Strict decoders: wrong characters, wrong padding or stray bits give nothing.
std::optional<Bytes> base64Decode(std::string_view text);
std::optional<Bytes> base64UrlDecode(std::string_view text);

} // namespace quorvel

#include "Foundation/Bytes.hpp"

#include <array>

namespace quorvel {
namespace {

constexpr char standardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char urlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(ByteView bytes, const char* alphabet, bool pad)
{
    // Written into its place: a picture of a few hundred kilobytes is encoded for every model call
    // that shows it.
    const std::size_t whole = bytes.size() / 3;
    const std::size_t rest = bytes.size() % 3;
    std::string out(whole * 4 + (rest == 0 ? 0 : pad ? 4 : rest + 1), '=');
    char* at = out.data();
    const std::uint8_t* in = bytes.data();
    for (std::size_t group = 0; group < whole; ++group, in += 3, at += 4) {
        const std::uint32_t n = (std::uint32_t { in[0] } << 16) | (std::uint32_t { in[1] } << 8) | in[2];
        at[0] = alphabet[(n >> 18) & 63];
        at[1] = alphabet[(n >> 12) & 63];
        at[2] = alphabet[(n >> 6) & 63];
        at[3] = alphabet[n & 63];
    }
    if (rest > 0) {
        const std::uint32_t n = (std::uint32_t { in[0] } << 16) | (rest == 2 ? std::uint32_t { in[1] } << 8 : 0);
        at[0] = alphabet[(n >> 18) & 63];
        at[1] = alphabet[(n >> 12) & 63];
        if (rest == 2)
            at[2] = alphabet[(n >> 6) & 63];
    }
    return out;
}

std::optional<Bytes> decode(std::string_view text, const char* alphabet, bool padded)
{
    std::array<int, 256> values;
    values.fill(-1);
    for (int v = 0; v < 64; ++v)
        values[static_cast<unsigned char>(alphabet[v])] = v;

    if (padded) {
        if (text.size() % 4 != 0)
            return std::nullopt;
        std::size_t padding = 0;
        while (padding < 2 && !text.empty() && text.back() == '=') {
            text.remove_suffix(1);
            ++padding;
        }
    }
    if (text.size() % 4 == 1)
        return std::nullopt;

    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = values[static_cast<unsigned char>(c)];
        if (v < 0)
            return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    // Left-over bits must be zero, so every text has exactly one decoding.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0)
        return std::nullopt;
    return out;
}

} // namespace

std::string hexString(ByteView bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const auto byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

std::string base64Encode(ByteView bytes) { return encode(bytes, standardAlphabet, true); }
std::string base64UrlEncode(ByteView bytes) { return encode(bytes, urlAlphabet, false); }
std::optional<Bytes> base64Decode(std::string_view text) { return decode(text, standardAlphabet, true); }
std::optional<Bytes> base64UrlDecode(std::string_view text) { return decode(text, urlAlphabet, false); }

} // namespace quorvel

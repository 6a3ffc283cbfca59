#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel {

// The modules of a QR code: `size` × `size` squares, row by row, true for dark.
struct QRCodeMatrix {
    std::size_t size = 0;
    std::vector<bool> modules;

    bool isDark(std::size_t row, std::size_t column) const { return modules[row * size + column]; }
};

// Encodes the text's UTF-8 bytes in 8-bit mode at error-correction level M, case preserved, in
// the smallest version that holds them (libqrencode). None when the text does not fit in a QR
// code or cannot be encoded.
std::optional<QRCodeMatrix> encodeQRCode(std::string_view text);

} // namespace quorvel

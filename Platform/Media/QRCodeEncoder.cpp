#include "Platform/Media/QRCodeEncoder.hpp"

#include <memory>

#include <qrencode.h>

namespace quorvel {

std::optional<QRCodeMatrix> encodeQRCode(std::string_view text)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return std::nullopt;
    QRCodeMatrix matrix;
    matrix.size = static_cast<std::size_t>(code->width);
    matrix.modules.resize(matrix.size * matrix.size);
    for (std::size_t index = 0; index < matrix.modules.size(); ++index)
        matrix.modules[index] = (code->data[index] & 1) != 0; // the lowest bit is the module's colour
    return matrix;
}

} // namespace quorvel

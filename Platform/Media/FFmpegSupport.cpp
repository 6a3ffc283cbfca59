#include "Platform/Media/FFmpegSupport.hpp"

namespace quorvel::ffmpeg {

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool Scaler::convert(const std::uint8_t* const source[], const int sourceStride[], int sourceWidth, int sourceHeight,
    AVPixelFormat sourceFormat, std::uint8_t* const destination[], const int destinationStride[], int destinationWidth,
    int destinationHeight, AVPixelFormat destinationFormat)
{
    const int flags = destinationWidth < sourceWidth || destinationHeight < sourceHeight ? SWS_AREA : SWS_BILINEAR;
    SwsContext* context = sws_getCachedContext(owner_.release(), sourceWidth, sourceHeight, sourceFormat,
        destinationWidth, destinationHeight, destinationFormat, flags | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
        nullptr, nullptr, nullptr);
    owner_.reset(context);
    if (!context)
        return false;
    return sws_scale(context, source, sourceStride, 0, sourceHeight, destination, destinationStride) == destinationHeight;
}

} // namespace quorvel::ffmpeg

#pragma once

// Owners and error texts for FFmpeg objects, shared by the segment writer and reader and the image
// scaler. Include only from .cpp files: it pulls in the FFmpeg headers.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace quorvel::ffmpeg {

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleContextDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using ScaleContext = std::unique_ptr<SwsContext, ScaleContextDeleter>;

// FFmpeg's text for an error code.
std::string errorText(int code);

// Converts between a PixelImage-shaped BGRA buffer and another picture with one reusable context.
class Scaler {
public:
    // Scales/converts `source` into `destination`; both describe whole pictures. False on failure.
    bool convert(const std::uint8_t* const source[], const int sourceStride[], int sourceWidth, int sourceHeight,
        AVPixelFormat sourceFormat, std::uint8_t* const destination[], const int destinationStride[],
        int destinationWidth, int destinationHeight, AVPixelFormat destinationFormat);

private:
    ScaleContext owner_;
};

} // namespace quorvel::ffmpeg

#include "Platform/Media/SegmentFrameReader.hpp"

#include "Platform/Media/FFmpegSupport.hpp"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace quorvel {
namespace {

// Frames decoded side by side: one thread per core the process may run on, at most four. Each
// thread keeps its own decoding state (some 25 MB at 1080p), so a few give most of the speed for
// a bounded amount of memory, and threads beyond the cores would add memory without speed.
int decodingThreads()
{
    constexpr int most = 4;
    cpu_set_t cores;
    if (::sched_getaffinity(0, sizeof cores, &cores) != 0)
        return most;
    return std::clamp(CPU_COUNT(&cores), 1, most);
}

struct InputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what, int code)
{
    throw SegmentReadError("The segment " + path.string() + " could not be read (" + what + "): " + ffmpeg::errorText(code));
}

// A frame of the decoder, converted on demand by the reader's two scalers (one per kind of
// picture, so that each keeps its context from frame to frame).
class FFmpegDecodedFrame final : public DecodedFrame {
public:
    FFmpegDecodedFrame(const std::filesystem::path& path, const AVFrame& frame, ffmpeg::Scaler& toImage, ffmpeg::Scaler& toGray)
        : path_(path)
        , frame_(frame)
        , toImage_(toImage)
        , toGray_(toGray)
    {
    }

    int width() const override { return frame_.width; }
    int height() const override { return frame_.height; }

    PixelImage scaledImage(int width, int height) const override
    {
        checkSize(width, height);
        PixelImage image(width, height);
        std::uint8_t* destination[] = { image.bgra.data() };
        const int destinationStride[] = { static_cast<int>(image.bytesPerRow()) };
        convert(toImage_, destination, destinationStride, width, height, AV_PIX_FMT_BGRA);
        return image;
    }

    std::vector<std::uint8_t> scaledGray(int width, int height) const override
    {
        checkSize(width, height);
        std::vector<std::uint8_t> gray(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::uint8_t* destination[] = { gray.data() };
        const int destinationStride[] = { width };
        // Gray output is full range, as the luminance of a converted picture would be.
        convert(toGray_, destination, destinationStride, width, height, AV_PIX_FMT_GRAY8);
        return gray;
    }

private:
    void checkSize(int width, int height) const
    {
        if (width <= 0 || height <= 0)
            fail(path_, "convert to " + std::to_string(width) + "x" + std::to_string(height), AVERROR(EINVAL));
    }

    void convert(ffmpeg::Scaler& scaler, std::uint8_t* const destination[], const int destinationStride[], int width,
        int height, AVPixelFormat format) const
    {
        if (!scaler.convert(frame_.data, frame_.linesize, frame_.width, frame_.height,
                static_cast<AVPixelFormat>(frame_.format), destination, destinationStride, width, height, format))
            fail(path_, "convert", AVERROR(EINVAL));
    }

    const std::filesystem::path& path_;
    const AVFrame& frame_;
    ffmpeg::Scaler& toImage_;
    ffmpeg::Scaler& toGray_;
};

class FFmpegSegmentFrameReader final : public SegmentFrameReader {
public:
    void readDecoded(const std::filesystem::path& path, const DecodedFrameHandler& each) override
    {
        AVFormatContext* opened = nullptr;
        if (const int result = avformat_open_input(&opened, path.c_str(), nullptr, nullptr); result < 0)
            fail(path, "open", result);
        std::unique_ptr<AVFormatContext, InputDeleter> input(opened);
        if (const int result = avformat_find_stream_info(input.get(), nullptr); result < 0)
            fail(path, "stream info", result);
        const AVCodec* codec = nullptr;
        const int streamIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (streamIndex == AVERROR_STREAM_NOT_FOUND)
            return;
        if (streamIndex < 0 || !codec)
            fail(path, "video track", streamIndex < 0 ? streamIndex : AVERROR_DECODER_NOT_FOUND);
        const AVStream* stream = input->streams[streamIndex];

        ffmpeg::CodecContext decoder(avcodec_alloc_context3(codec));
        if (!decoder)
            fail(path, "decoder", AVERROR(ENOMEM));
        decoder->thread_count = decodingThreads();
        if (const int result = avcodec_parameters_to_context(decoder.get(), stream->codecpar); result < 0)
            fail(path, "decoder", result);
        if (const int result = avcodec_open2(decoder.get(), codec, nullptr); result < 0)
            fail(path, "decoder", result);

        ffmpeg::Packet packet(av_packet_alloc());
        ffmpeg::Frame frame(av_frame_alloc());
        ffmpeg::Scaler toImage;
        ffmpeg::Scaler toGray;
        // Delivers the decoded frames; false once the handler asked to stop.
        const auto deliver = [&]() -> bool {
            for (;;) {
                const int received = avcodec_receive_frame(decoder.get(), frame.get());
                if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                    return true;
                if (received < 0)
                    fail(path, "decode", received);
                const std::int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
                const auto second = static_cast<std::int64_t>(std::llround(static_cast<double>(pts) * av_q2d(stream->time_base)));
                const bool goesOn = each(second, FFmpegDecodedFrame(path, *frame, toImage, toGray));
                av_frame_unref(frame.get());
                if (!goesOn)
                    return false;
            }
        };

        for (;;) {
            const int result = av_read_frame(input.get(), packet.get());
            if (result == AVERROR_EOF)
                break;
            if (result < 0)
                fail(path, "read", result);
            if (packet->stream_index != streamIndex) {
                av_packet_unref(packet.get());
                continue;
            }
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN))
                fail(path, "decode", sent);
            if (!deliver())
                return;
        }
        if (const int result = avcodec_send_packet(decoder.get(), nullptr); result < 0 && result != AVERROR_EOF)
            fail(path, "decode", result);
        deliver();
    }
};

} // namespace

std::unique_ptr<SegmentFrameReader> makeSegmentFrameReader()
{
    return std::make_unique<FFmpegSegmentFrameReader>();
}

} // namespace quorvel

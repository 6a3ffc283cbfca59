#include "Platform/Media/SegmentWriter.hpp"

#include "Foundation/Runtime.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/Media/FFmpegSupport.hpp"
#include "Platform/Media/SegmentLayout.hpp"
#include "Platform/Media/X265Encoder.hpp"

extern "C" {
#include <libavutil/opt.h>
}

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace quorvel {
namespace {

constexpr int keyFrameInterval = 30;
// Chosen by measurement, on RecordingBench's scene of two xterms of scrolling text and on a
// recorded segment of a screen full of text typed into, encoded again. One constant quantiser,
// which spares the rate control's estimate of every frame's cost that a constant rate factor needs.
constexpr const char* quantiser = "30";
// Screen content is mostly text that stays put or scrolls. The "ultrafast" preset codes it in half
// the CPU time of "veryfast" at a constant rate factor, but its coding units of at least 16 pixels
// blur small glyphs (Hangul first) and take twice the bytes for a screen of small text; with units
// down to 8 pixels the text reads back as recorded, in 2.8 MB a recorded hour of the scene (3.4
// before) and four fifths of veryfast's time (61 ms a 1080p frame with the picture's conversion,
// 75 before). "superfast" takes as few bytes, but its frames read back worse. Lines
// of text look alike, so the presets' small motion searches settle on a neighbouring line when text
// scrolls and code every changed digit again; the wider uneven multi-hexagon search finds the true
// shift, which makes a recorded hour three times smaller. Key frames take the same quantiser as
// the others (x265 would give them a finer one): the frames after them read back as well, in a
// ninth fewer bytes and 5-9 % less CPU time. The fastest mode decision (rd=1) that leaves out
// the rate-distortion checks of splits whose parts cost more than the whole (splitrd-skip) takes
// a sixth less CPU time a frame and a quarter less a key frame, in as many bytes, and the text reads
// back as well (limiting the transforms to 16 pixels besides would save no more and reads a
// Latin line worse). No look-ahead: every frame comes out of the encoder when it is appended.
// The sample-adaptive offset filter stays on, in its quicker form that leaves out the blocks
// predicted as they were: x265 set up without it keeps some 200 KB at 1080p that closing the
// encoder never gives back, once for every segment of a recording that goes on for days, and
// with it a frame costs a seventh more CPU time in slightly fewer bytes.
constexpr const char* preset = "ultrafast";
constexpr const char* screenContentParameters = ":me=umh:min-cu-size=8:ipratio=1:rd=1:splitrd-skip=1:sao=1:limit-sao=1";
constexpr std::size_t ioBufferSize = 64 * 1024;
constexpr AVRational timeBase { 1, 1 }; // frame k is shown at second k

struct FormatContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct IOContextDeleter {
    void operator()(AVIOContext* io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// The segment's file as the container's I/O callbacks see it: its descriptor and the first write
// error, which tells a full file system from other failures.
struct SegmentFile {
    FileDescriptor descriptor;
    int writeError = 0;
};

int writeToFile(void* opaque, std::uint8_t* data, int size)
{
    auto& file = *static_cast<SegmentFile*>(opaque);
    int written = 0;
    while (written < size) {
        const ssize_t result = ::write(file.descriptor.get(), data + written, static_cast<std::size_t>(size - written));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            if (file.writeError == 0)
                file.writeError = errno;
            return AVERROR(errno);
        }
        written += static_cast<int>(result);
    }
    return written;
}

std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence)
{
    const int fd = static_cast<SegmentFile*>(opaque)->descriptor.get();
    if (whence == AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(fd, &status) == 0 ? status.st_size : AVERROR(errno);
    }
    const off_t position = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

bool isOutOfRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// The average bit rate of the second choice: 2 Mbit/s for 1920x1080, scaled by the pixel count,
// never below 500 kbit/s.
std::int64_t fallbackBitRate(int width, int height)
{
    return std::max<std::int64_t>(500000, std::int64_t(width) * height * 2000000 / 2073600);
}

// The picture in the encoder's 4:2:0 planes (BT.601, limited range, as the decoder's pictures are
// read back), each chroma sample the mean of its 2x2 pixels; the size must be even. A plain loop
// the compiler vectorises: four times as fast as the general converter for this one case.
void toYuv420(const PixelImage& image, std::uint8_t* const planes[], const int strides[])
{
    // Everything the loops read is a local: a store through a byte pointer could otherwise change
    // any of it, and the compiler would read it again at every pixel instead of vectorising.
    const int width = image.width;
    const int height = image.height;
    const std::size_t rowBytes = image.bytesPerRow();
    const std::uint8_t* const pixels = image.bgra.data();
    const std::ptrdiff_t lumaStride = strides[0];
    const std::ptrdiff_t blueStride = strides[1];
    const std::ptrdiff_t redStride = strides[2];
    for (int pair = 0; pair < height / 2; ++pair) {
        const std::uint8_t* const top = pixels + static_cast<std::size_t>(2 * pair) * rowBytes;
        const std::uint8_t* const bottom = top + rowBytes;
        std::uint8_t* const lumaTop = planes[0] + 2 * pair * lumaStride;
        std::uint8_t* const lumaBottom = lumaTop + lumaStride;
        std::uint8_t* const blue = planes[1] + pair * blueStride;
        std::uint8_t* const red = planes[2] + pair * redStride;
        for (int x = 0; x < width; ++x) {
            lumaTop[x] = static_cast<std::uint8_t>(((66 * top[4 * x + 2] + 129 * top[4 * x + 1] + 25 * top[4 * x] + 128) >> 8) + 16);
            lumaBottom[x] = static_cast<std::uint8_t>(
                ((66 * bottom[4 * x + 2] + 129 * bottom[4 * x + 1] + 25 * bottom[4 * x] + 128) >> 8) + 16);
        }
        for (int x = 0; x < width / 2; ++x) {
            const int sumBlue = top[8 * x] + top[8 * x + 4] + bottom[8 * x] + bottom[8 * x + 4];
            const int sumGreen = top[8 * x + 1] + top[8 * x + 5] + bottom[8 * x + 1] + bottom[8 * x + 5];
            const int sumRed = top[8 * x + 2] + top[8 * x + 6] + bottom[8 * x + 2] + bottom[8 * x + 6];
            blue[x] = static_cast<std::uint8_t>(((-38 * sumRed - 74 * sumGreen + 112 * sumBlue + 512) >> 10) + 128);
            red[x] = static_cast<std::uint8_t>(((112 * sumRed - 94 * sumGreen - 18 * sumBlue + 512) >> 10) + 128);
        }
    }
}

// The calling thread under another name for as long as it lives. A thread starts under the name of
// the thread that starts it: x265 starts its frame encoder's thread, where the encoding runs, while
// the encoder opens, which thus happens under the name that thread should carry.
class ThreadNameDuring {
public:
    explicit ThreadNameDuring(std::string_view name)
    {
        if (::pthread_getname_np(::pthread_self(), kept_, sizeof kept_) != 0)
            kept_[0] = '\0';
        nameThisThread(name);
    }
    ~ThreadNameDuring()
    {
        if (kept_[0] != '\0')
            nameThisThread(kept_);
    }
    ThreadNameDuring(const ThreadNameDuring&) = delete;
    ThreadNameDuring& operator=(const ThreadNameDuring&) = delete;

private:
    char kept_[16] {};
};

class FFmpegSegmentWriter final : public SegmentWriter {
public:
    FFmpegSegmentWriter(const std::filesystem::path& path, int width, int height)
        : path_(path)
        , width_(width)
        , height_(height)
        , startedAt_(Date::now())
    {
        if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0)
            throw SegmentWriterError(SegmentWriterError::Code::cannotStart,
                "A segment needs an even, positive picture size, not " + std::to_string(width) + "x" + std::to_string(height));
        // Read as well when it is finished, for its index.
        file_.descriptor.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!file_.descriptor) {
            const int error = errno;
            const auto code = error == EEXIST ? SegmentWriterError::Code::fileExists
                : isOutOfRoom(error)          ? SegmentWriterError::Code::noRoom
                                              : SegmentWriterError::Code::cannotCreate;
            throw SegmentWriterError(code, "The segment file " + path.string() + " could not be created: " + std::strerror(error));
        }
        try {
            if (!start(false) && !start(true)) {
                if (isOutOfRoom(file_.writeError))
                    throw SegmentWriterError(SegmentWriterError::Code::noRoom,
                        "The segment file " + path.string() + " could not be started: " + std::strerror(file_.writeError));
                throw SegmentWriterError(SegmentWriterError::Code::cannotStart,
                    "No H.265 encoder could be started for " + std::to_string(width) + "x" + std::to_string(height));
            }
        } catch (...) {
            format_.reset();
            io_.reset();
            file_.descriptor.reset();
            std::filesystem::remove(path_);
            throw;
        }
    }

    const std::filesystem::path& path() const override { return path_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    Date startedAt() const override { return startedAt_; }
    bool hasFailed() const override { return failed_; }
    bool ranOutOfRoom() const override { return failed_ && isOutOfRoom(file_.writeError); }

    std::optional<std::int64_t> append(const PixelImage& image) override
    {
        if (failed_ || finished_ || image.isEmpty())
            return std::nullopt;
        if (!encode(image) || !writeOut())
            return fail();
        return frameCount_++;
    }

    bool finish() override
    {
        if (finished_)
            return false;
        finished_ = true;
        // The encoder holds no frame back: every appended frame is on file already.
        encoder_.reset();
        if (!failed_) {
            if (av_write_trailer(format_.get()) < 0 || !flush())
                fail();
        }
        if (!failed_) {
            // The durations and the index of key frames let players tell the length and seek; a
            // file without them (there was no room left) reads all the same.
            try {
                if (const auto layout = SegmentLayout::read(file_.descriptor.get(), path_))
                    layout->writeIndex(file_.descriptor.get());
            } catch (const std::system_error&) {
            }
            if (::fsync(file_.descriptor.get()) != 0)
                fail();
        }
        format_.reset();
        io_.reset();
        file_.descriptor.reset();
        return frameCount_ > 0;
    }

private:
    // Sets up the container and the encoder with one rate-control choice, and writes the file's
    // start; false when the encoder refuses it or the start cannot be written.
    bool start(bool withBitRate)
    {
        X265Encoder::Settings settings { width_, height_, preset, "zerolatency",
            "keyint=" + std::to_string(keyFrameInterval) + ":bframes=0:pools=none:frame-threads=1:wpp=0:log-level=error"
                + screenContentParameters,
            std::nullopt };
        if (withBitRate)
            settings.bitRate = fallbackBitRate(width_, height_);
        else
            settings.parameters += std::string(":qp=") + quantiser;
        if (const ThreadNameDuring named("encoder"); !(encoder_ = X265Encoder::open(settings)))
            return false;

        AVFormatContext* format = nullptr;
        if (avformat_alloc_output_context2(&format, nullptr, "mp4", nullptr) < 0)
            return false;
        format_.reset(format);
        // The file starts with an index of no samples; each fragment (a header of its own and the
        // frame's data) follows when writeOut() asks for it. The container's own index at the end
        // would name every fragment as a place to start decoding from: finish() writes one that
        // names the key frames (SegmentLayout).
        if (av_opt_set(format_->priv_data, "movflags", "+empty_moov+default_base_moof+frag_custom+skip_trailer", 0) < 0)
            return false;

        // The track as FFmpeg's encoder would describe it, its parameter sets in the header.
        AVStream* stream = avformat_new_stream(format_.get(), nullptr);
        if (!stream)
            return false;
        AVCodecParameters& track = *stream->codecpar;
        track.codec_type = AVMEDIA_TYPE_VIDEO;
        track.codec_id = AV_CODEC_ID_HEVC;
        track.codec_tag = MKTAG('h', 'v', 'c', '1');
        track.format = AV_PIX_FMT_YUV420P;
        track.width = width_;
        track.height = height_;
        track.bit_rate = settings.bitRate.value_or(0);
        const std::vector<std::uint8_t>& headers = encoder_->headers();
        track.extradata = static_cast<std::uint8_t*>(av_mallocz(headers.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!track.extradata)
            return false;
        std::memcpy(track.extradata, headers.data(), headers.size());
        track.extradata_size = static_cast<int>(headers.size());
        stream->time_base = timeBase;
        stream_ = stream;

        auto* buffer = static_cast<std::uint8_t*>(av_malloc(ioBufferSize));
        if (!buffer)
            return false;
        io_.reset(avio_alloc_context(buffer, ioBufferSize, 1, &file_, nullptr, writeToFile, seekInFile));
        if (!io_) {
            av_free(buffer);
            return false;
        }
        format_->pb = io_.get();
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        const int fd = file_.descriptor.get();
        if (::lseek(fd, 0, SEEK_SET) < 0 || ::ftruncate(fd, 0) < 0 || avformat_write_header(format_.get(), nullptr) < 0)
            return false;
        if (!flush())
            return false;

        packet_.reset(av_packet_alloc());
        return packet_ != nullptr;
    }

    // The picture in the encoder's planes, coded, and its frame handed to the container, which
    // keeps it for the next fragment.
    bool encode(const PixelImage& image)
    {
        const X265Encoder::Picture& picture = encoder_->picture();
        if (image.width == width_ && image.height == height_) {
            toYuv420(image, picture.planes, picture.strides);
        } else {
            const std::uint8_t* source[] = { image.bgra.data() };
            const int sourceStride[] = { static_cast<int>(image.bytesPerRow()) };
            if (!scaler_.convert(source, sourceStride, image.width, image.height, AV_PIX_FMT_BGRA, picture.planes,
                    picture.strides, width_, height_, AV_PIX_FMT_YUV420P))
                return false;
        }
        const auto coded = encoder_->encode(frameCount_);
        if (!coded)
            return false;
        std::size_t size = 0;
        for (const auto unit : coded->units)
            size += unit.size();
        if (av_new_packet(packet_.get(), static_cast<int>(size)) < 0)
            return false;
        std::uint8_t* data = packet_->data;
        for (const auto unit : coded->units)
            data = std::copy(unit.begin(), unit.end(), data);
        packet_->pts = coded->pts;
        packet_->dts = coded->dts;
        packet_->duration = 1;
        if (coded->isKey)
            packet_->flags |= AV_PKT_FLAG_KEY;
        av_packet_rescale_ts(packet_.get(), timeBase, stream_->time_base);
        packet_->stream_index = stream_->index;
        const bool written = av_write_frame(format_.get(), packet_.get()) >= 0;
        av_packet_unref(packet_.get());
        unwrittenPackets_ = written;
        return written;
    }

    // Writes the kept packets out to the file as one fragment. The encoder holds no frame back
    // (no look-ahead, no B-frames, one frame thread), so every appended frame is then on file.
    bool writeOut()
    {
        // The container cannot make a fragment of nothing.
        if (!std::exchange(unwrittenPackets_, false))
            return true;
        return av_write_frame(format_.get(), nullptr) >= 0 && flush();
    }

    // Hands what the container wrote to the file.
    bool flush()
    {
        avio_flush(io_.get());
        if (io_->error < 0)
            return false;
        wholeLength_ = avio_tell(io_.get());
        return true;
    }

    std::nullopt_t fail()
    {
        failed_ = true;
        cutBack();
        return std::nullopt;
    }

    // Cuts off what a failed write left of a fragment: the file ends with its last whole frame.
    // Making a file shorter needs no room.
    void cutBack()
    {
        if (file_.descriptor && ::ftruncate(file_.descriptor.get(), wholeLength_) != 0 && file_.writeError == 0)
            file_.writeError = errno;
    }

    const std::filesystem::path path_;
    const int width_;
    const int height_;
    const Date startedAt_;
    std::int64_t frameCount_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    std::int64_t wholeLength_ = 0; // the file's length up to the end of its last whole fragment
    bool unwrittenPackets_ = false; // the container holds packets for the next fragment

    SegmentFile file_; // handed to the I/O callbacks
    std::unique_ptr<AVIOContext, IOContextDeleter> io_;
    std::unique_ptr<AVFormatContext, FormatContextDeleter> format_;
    std::unique_ptr<X265Encoder> encoder_;
    AVStream* stream_ = nullptr; // owned by format_
    ffmpeg::Packet packet_;
    ffmpeg::Scaler scaler_;
};

} // namespace

std::unique_ptr<SegmentWriter> openSegmentWriter(const std::filesystem::path& path, int width, int height)
{
    return std::make_unique<FFmpegSegmentWriter>(path, width, height);
}

} // namespace quorvel

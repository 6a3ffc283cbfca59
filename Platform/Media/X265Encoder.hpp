#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel {

// H.265 through libx265, set up as the FFmpeg encoder of libx265 would set it for the same choices,
// with every frame coded in the call that hands it over: no look-ahead, no B-frames, one frame
// thread. The encoder reads each picture in place from one 4:2:0 picture of its own layout, which
// the caller fills before each frame. x265 would otherwise copy every picture into a buffer of its
// own for each of the four frames it keeps at a time (the one it codes and the three before, which
// it refers to), 15 MB at 1080p; the frames it refers to are their decoded pictures, which it keeps
// apart, so one picture serves them all. Not thread-safe: one owner calls it.
class X265Encoder {
public:
    struct Settings {
        int width = 0;
        int height = 0;
        std::string preset;
        std::string tune;
        // x265's own list of "name=value" settings, joined by ':', applied last. Must leave every
        // frame coded when it goes in: the encoder refuses to open otherwise.
        std::string parameters;
        // An average rate in bits per second; none: the parameters choose (a constant quantiser).
        std::optional<std::int64_t> bitRate;
    };

    // The picture the next frame is read from: the luma plane, then the two chroma planes at half
    // the width and height, each with its own stride in bytes.
    struct Picture {
        std::uint8_t* planes[3] = {};
        int strides[3] = {};
    };

    // One frame as it came out of the encoder. The units are valid until the next call.
    struct CodedFrame {
        std::vector<std::span<const std::uint8_t>> units; // its NAL units in Annex B form, in order
        std::int64_t pts = 0;
        std::int64_t dts = 0;
        bool isKey = false; // a random access point: decoding may start here
    };

    // None when x265 refuses the settings or would hold frames back.
    static std::unique_ptr<X265Encoder> open(const Settings& settings);
    ~X265Encoder();
    X265Encoder(const X265Encoder&) = delete;
    X265Encoder& operator=(const X265Encoder&) = delete;

    const Picture& picture() const { return picture_; }
    // The parameter sets (VPS, SPS, PPS) in Annex B form, which a container keeps in its header.
    const std::vector<std::uint8_t>& headers() const { return headers_; }

    // Codes the picture as the frame shown at `pts`; none when x265 failed or gave nothing back.
    std::optional<CodedFrame> encode(std::int64_t pts);

private:
    struct Library;
    X265Encoder();

    std::unique_ptr<std::uint8_t[]> pixels_; // the picture's planes with the margins x265 pads into
    Picture picture_;
    std::vector<std::uint8_t> headers_;
    std::unique_ptr<Library> library_; // closed first, while the picture is still there
};

} // namespace quorvel

#include "Platform/Media/X265Encoder.hpp"

#include <x265.h>

#include <algorithm>
#include <string>
#include <memory>

namespace quorvel {
namespace {

constexpr std::size_t planeAlignment = 64; // as x265 aligns the buffers it allocates itself

struct ParamDeleter {
    const x265_api* api;
    void operator()(x265_param* param) const { api->param_free(param); }
};
using Param = std::unique_ptr<x265_param, ParamDeleter>;

// Applies x265's "name=value:name=value" list in order. Names this build of x265 does not know, or
// values it refuses, are passed over, as FFmpeg's encoder passes them over.
void applyParameters(const x265_api& api, x265_param& param, const std::string& list)
{
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string item = list.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = item.find('=');
        if (item.empty() || equals == std::string::npos)
            continue;
        api.param_parse(&param, item.substr(0, equals).c_str(), item.substr(equals + 1).c_str());
    }
}

// The settings as FFmpeg's encoder of libx265 makes them from an encoder context of one frame a
// second, no B-frames, one thread, a closed GOP left off and no colour description; the settings'
// own list comes last.
Param parametersFor(const x265_api& api, const X265Encoder::Settings& settings)
{
    Param param(api.param_alloc(), ParamDeleter { &api });
    if (!param || api.param_default_preset(param.get(), settings.preset.c_str(), settings.tune.c_str()) < 0)
        return nullptr;
    param->frameNumThreads = 1;
    param->fpsNum = 1;
    param->fpsDenom = 1;
    param->sourceWidth = settings.width;
    param->sourceHeight = settings.height;
    param->bEnablePsnr = 0;
    param->bOpenGOP = 1;
    if (settings.width < 64 || settings.height < 64)
        param->maxCUSize = 32;
    if (settings.width < 32 || settings.height < 32)
        param->maxCUSize = 16;
    param->vui.bEnableVideoSignalTypePresentFlag = 1;
    param->vui.bEnableVideoFullRangeFlag = 0;
    param->internalCsp = X265_CSP_I420;
    if (settings.bitRate) {
        param->rc.bitrate = static_cast<int>(*settings.bitRate / 1000);
        param->rc.rateControlMode = X265_RC_ABR;
    }
    applyParameters(api, *param, settings.parameters);
    // The encoder reads the caller's picture in place.
    param->bCopyPicToFrame = 0;
    return param;
}

// Whether x265 codes each frame in the call that hands it over, so that the next frame may go
// into the same picture (the encoder's own test for its zero-latency mode).
bool codesEachFrameAtOnce(const x265_param& param)
{
    return param.bframes == 0 && param.lookaheadDepth == 0 && param.frameNumThreads == 1 && param.maxSlices == 1;
}

bool isRandomAccessPoint(std::uint32_t type)
{
    switch (type) {
    case NAL_UNIT_CODED_SLICE_BLA_W_LP:
    case NAL_UNIT_CODED_SLICE_BLA_W_RADL:
    case NAL_UNIT_CODED_SLICE_BLA_N_LP:
    case NAL_UNIT_CODED_SLICE_IDR_W_RADL:
    case NAL_UNIT_CODED_SLICE_IDR_N_LP:
    case NAL_UNIT_CODED_SLICE_CRA:
        return true;
    default:
        return false;
    }
}

} // namespace

struct X265Encoder::Library {
    const x265_api* api = nullptr;
    Param param { nullptr, ParamDeleter { nullptr } };
    x265_encoder* encoder = nullptr;

    ~Library()
    {
        if (encoder)
            api->encoder_close(encoder);
    }
};

X265Encoder::X265Encoder()
    : library_(std::make_unique<Library>())
{
}

X265Encoder::~X265Encoder() = default;

std::unique_ptr<X265Encoder> X265Encoder::open(const Settings& settings)
{
    const x265_api* api = x265_api_get(8);
    if (!api || settings.width < 16 || settings.height < 16)
        return nullptr;
    std::unique_ptr<X265Encoder> encoder(new X265Encoder());
    Library& library = *encoder->library_;
    library.api = api;
    library.param = parametersFor(*api, settings);
    if (!library.param)
        return nullptr;
    library.encoder = api->encoder_open(library.param.get());
    if (!library.encoder)
        return nullptr;
    // What the encoder made of the settings: the coding tree unit and the padded size.
    const Param actual(api->param_alloc(), ParamDeleter { api });
    if (!actual)
        return nullptr;
    api->encoder_parameters(library.encoder, actual.get());
    if (!codesEachFrameAtOnce(*actual) || actual->bCopyPicToFrame)
        return nullptr;

    // The layout of x265's own pictures: rows of whole coding tree units with a margin of the unit
    // and 32 pixels on each side, the unit and 16 rows above and below (half for chroma), into
    // which the encoder pads the picture's edges.
    const int unit = static_cast<int>(actual->maxCUSize);
    const int paddedWidth = (actual->sourceWidth + unit - 1) / unit * unit;
    const int paddedHeight = (actual->sourceHeight + unit - 1) / unit * unit;
    const int marginX = unit + 32;
    const int marginY = unit + 16;
    const int lumaStride = paddedWidth + 2 * marginX;
    const int chromaStride = paddedWidth / 2 + 2 * marginX;
    const std::size_t lumaBytes = static_cast<std::size_t>(lumaStride) * static_cast<std::size_t>(paddedHeight + 2 * marginY);
    const std::size_t chromaBytes
        = static_cast<std::size_t>(chromaStride) * static_cast<std::size_t>(paddedHeight / 2 + 2 * (marginY / 2));
    encoder->pixels_ = std::make_unique<std::uint8_t[]>(lumaBytes + 2 * chromaBytes + planeAlignment);
    const auto base = reinterpret_cast<std::uintptr_t>(encoder->pixels_.get());
    auto* aligned = encoder->pixels_.get() + (planeAlignment - base % planeAlignment) % planeAlignment;
    encoder->picture_.planes[0] = aligned + static_cast<std::size_t>(marginY) * lumaStride + marginX;
    for (int plane = 1; plane < 3; ++plane)
        encoder->picture_.planes[plane] = aligned + lumaBytes + static_cast<std::size_t>(plane - 1) * chromaBytes
            + static_cast<std::size_t>(marginY / 2) * chromaStride + marginX;
    encoder->picture_.strides[0] = lumaStride;
    encoder->picture_.strides[1] = encoder->picture_.strides[2] = chromaStride;

    x265_nal* units = nullptr;
    std::uint32_t count = 0;
    if (api->encoder_headers(library.encoder, &units, &count) <= 0)
        return nullptr;
    for (std::uint32_t index = 0; index < count; ++index)
        encoder->headers_.insert(encoder->headers_.end(), units[index].payload, units[index].payload + units[index].sizeBytes);
    return encoder;
}

std::optional<X265Encoder::CodedFrame> X265Encoder::encode(std::int64_t pts)
{
    const Library& library = *library_;
    x265_picture in;
    library.api->picture_init(library.param.get(), &in);
    for (int plane = 0; plane < 3; ++plane) {
        in.planes[plane] = picture_.planes[plane];
        in.stride[plane] = picture_.strides[plane];
    }
    in.pts = pts;
    x265_picture out {};
    x265_nal* units = nullptr;
    std::uint32_t count = 0;
    if (library.api->encoder_encode(library.encoder, &units, &count, &in, &out) <= 0 || count == 0)
        return std::nullopt;
    CodedFrame frame;
    frame.pts = out.pts;
    frame.dts = out.dts;
    for (std::uint32_t index = 0; index < count; ++index) {
        frame.units.emplace_back(units[index].payload, units[index].sizeBytes);
        frame.isKey = frame.isKey || isRandomAccessPoint(units[index].type);
    }
    return frame;
}

} // namespace quorvel

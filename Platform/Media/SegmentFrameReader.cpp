#include "Platform/Media/SegmentFrameReader.hpp"

namespace quorvel {

void SegmentFrameReader::read(const std::filesystem::path& path, const FrameHandler& each)
{
    readDecoded(path, [&each](std::int64_t second, const DecodedFrame& frame) { return each(second, frame.image()); });
}

} // namespace quorvel

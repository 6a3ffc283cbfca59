#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quorvel {

// A segment file whose writer ended before finishing it (its program was killed, the machine went
// down). Its frames were written out one fragment each, so every frame but the one being written
// at the end is whole.
struct InterruptedSegment {
    std::int64_t frames = 0; // the whole frames it holds
    bool wasCut = false; // a partly written fragment was cut off its end
    bool wasFinished = false; // it had its index already: its writer finished it

    // Cuts the file back to the end of its last whole fragment, so that every reader takes it in
    // full, and gives it the durations and the index of a finished segment (see SegmentLayout); a
    // finished segment stays as it is. None when the file is not a fragmented segment (one written
    // before segments were fragmented, or not a segment at all): it is left alone. Throws
    // std::system_error when the file cannot be read or cut.
    static std::optional<InterruptedSegment> recover(const std::filesystem::path& path);
};

} // namespace quorvel

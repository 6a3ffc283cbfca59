#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quorvel {

// How a fragmented segment file lies on disk, as its MP4 boxes tell it: the start (file type and
// a movie of no samples that announces fragments), one fragment (a header and the frame's data)
// per frame, and once the segment is indexed the fragments' index at the end. Read from an open
// file with pread, so a writer's descriptor serves as well.
struct SegmentLayout {
    // A field of the movie's start that holds a duration: where it lies and how wide it is.
    struct DurationField {
        std::int64_t offset = 0;
        int bytes = 4;
    };
    // A fragment whose data is on file whole.
    struct Fragment {
        std::int64_t offset = 0; // of its header
        std::int64_t samples = 0;
        std::int64_t start = 0; // decoding time of its first sample, in the track's time scale
        std::int64_t duration = 0; // of all its samples
        bool startsWithKeyFrame = false;
    };

    std::int64_t length = 0; // of the file
    std::int64_t wholeLength = 0; // the file up to the end of its last box that leaves no fragment half-written
    std::vector<Fragment> fragments;
    bool isIndexed = false; // the fragments' index follows them
    // The movie's single track; none when the movie has another number of tracks or lacks one of
    // the boxes below.
    struct Track {
        std::uint32_t id = 0;
        std::uint32_t movieTimeScale = 0;
        std::uint32_t timeScale = 0;
        DurationField movieDuration; // mvhd
        DurationField trackDuration; // tkhd, in the movie's time scale
        DurationField mediaDuration; // mdhd, in the track's
    };
    std::optional<Track> track;

    std::int64_t frames() const;

    // The layout of the file open at `fd`; none when it is not a fragmented MP4 file (a segment
    // written before segments were fragmented, or no segment at all). Throws std::system_error
    // when the file cannot be read.
    static std::optional<SegmentLayout> read(int fd, const std::filesystem::path& path);

    // Makes a segment whose fragments are all whole (wholeLength is the file's length) one that
    // every player reads: the movie's durations in its start, and at its end an index that names
    // the fragments starting with a key frame, which are where a player may start decoding when
    // it seeks. (Without durations players guess the length from the first fragments; an index
    // that named every fragment would have them decode from a frame that needs the ones before.)
    // False when there was nothing to index (no single track, no fragment, an index already) or
    // it could not be written (errno tells why; without room the file is cut back to its
    // fragments, which read all the same). The file must be open for reading and writing.
    bool writeIndex(int fd) const;
};

} // namespace quorvel

#include "Platform/Media/SegmentLayout.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace quorvel {
namespace {

// An MP4 box: its four-character type and where it lies in the file.
struct Box {
    std::uint32_t type = 0;
    std::int64_t start = 0;
    std::int64_t contentStart = 0; // after its header
    std::int64_t end = 0;
};

constexpr std::uint32_t boxType(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16
        | std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

std::uint64_t bigEndian(const std::uint8_t* bytes, int count)
{
    std::uint64_t value = 0;
    for (int index = 0; index < count; ++index)
        value = value << 8 | bytes[index];
    return value;
}

void putBigEndian(std::uint8_t* bytes, std::uint64_t value, int count)
{
    for (int index = count - 1; index >= 0; --index, value >>= 8)
        bytes[index] = static_cast<std::uint8_t>(value & 0xFF);
}

[[noreturn]] void failWith(const std::filesystem::path& path, const char* what)
{
    throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path.string());
}

// Sample flags (ISO/IEC 14496-12): set for a sample that is not a sync sample (a key frame).
constexpr std::uint32_t nonSyncSample = 0x00010000;

// The boxes of a segment file, read where they lie.
class BoxReader {
public:
    BoxReader(const std::filesystem::path& path, int fd)
        : path_(path)
        , fd_(fd)
    {
    }

    // The box that starts at `offset` and ends by `limit`; none when it is cut short or malformed.
    std::optional<Box> boxAt(std::int64_t offset, std::int64_t limit) const
    {
        std::array<std::uint8_t, 16> header {};
        if (limit - offset < 8 || !read(offset, header.data(), 8))
            return std::nullopt;
        const std::uint32_t type = static_cast<std::uint32_t>(bigEndian(header.data() + 4, 4));
        std::int64_t headerSize = 8;
        auto size = static_cast<std::int64_t>(bigEndian(header.data(), 4));
        if (size == 1) {
            if (limit - offset < 16 || !read(offset + 8, header.data() + 8, 8))
                return std::nullopt;
            headerSize = 16;
            const std::uint64_t large = bigEndian(header.data() + 8, 8);
            if (large > static_cast<std::uint64_t>(limit - offset))
                return std::nullopt;
            size = static_cast<std::int64_t>(large);
        } else if (size == 0) {
            size = limit - offset; // to the end
        }
        if (size < headerSize || size > limit - offset)
            return std::nullopt;
        return Box { type, offset, offset + headerSize, offset + size };
    }

    // The whole boxes inside `parent`, up to the first that is not.
    std::vector<Box> children(const Box& parent) const
    {
        std::vector<Box> boxes;
        for (auto child = boxAt(parent.contentStart, parent.end); child; child = boxAt(child->end, parent.end))
            boxes.push_back(*child);
        return boxes;
    }

    // The first child of the type; none when there is none.
    std::optional<Box> child(const Box& parent, std::uint32_t type) const
    {
        for (const Box& box : children(parent))
            if (box.type == type)
                return box;
        return std::nullopt;
    }

    // A big-endian number of `bytes` bytes at `offset` inside the box; none past its end.
    std::optional<std::uint64_t> number(const Box& box, std::int64_t offset, int bytes) const
    {
        std::array<std::uint8_t, 8> value {};
        if (box.contentStart + offset + bytes > box.end || !read(box.contentStart + offset, value.data(), bytes))
            return std::nullopt;
        return bigEndian(value.data(), bytes);
    }

private:
    bool read(std::int64_t offset, std::uint8_t* into, std::size_t size) const
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t result = ::pread(fd_, into + done, size - done, static_cast<off_t>(offset) + done);
            if (result < 0 && errno == EINTR)
                continue;
            if (result < 0)
                failWith(path_, "Cannot read the segment");
            if (result == 0)
                return false;
            done += static_cast<std::size_t>(result);
        }
        return true;
    }

    const std::filesystem::path& path_;
    const int fd_;
};

// What the movie's start tells of its track, and the fragments' defaults.
struct Movie {
    bool isFragmented = false; // it announces fragments
    std::optional<SegmentLayout::Track> track;
    std::uint32_t defaultDuration = 0; // trex
    std::uint32_t defaultFlags = 0;
};

// The version of a full box, and the widths of its times: 8 bytes from version 1 on.
int timeBytes(const BoxReader& boxes, const Box& box)
{
    return boxes.number(box, 0, 1).value_or(0) >= 1 ? 8 : 4;
}

Movie readMovie(const BoxReader& boxes, const Box& moov)
{
    Movie movie;
    std::optional<Box> mvhd;
    std::vector<Box> tracks;
    for (const Box& child : boxes.children(moov)) {
        if (child.type == boxType("mvhd"))
            mvhd = child;
        else if (child.type == boxType("trak"))
            tracks.push_back(child);
        else if (child.type == boxType("mvex")) {
            movie.isFragmented = true;
            if (const auto trex = boxes.child(child, boxType("trex"))) {
                movie.defaultDuration = static_cast<std::uint32_t>(boxes.number(*trex, 12, 4).value_or(0));
                movie.defaultFlags = static_cast<std::uint32_t>(boxes.number(*trex, 20, 4).value_or(0));
            }
        }
    }
    if (!mvhd || tracks.size() != 1)
        return movie;
    const auto tkhd = boxes.child(tracks.front(), boxType("tkhd"));
    const auto mdia = boxes.child(tracks.front(), boxType("mdia"));
    const auto mdhd = mdia ? boxes.child(*mdia, boxType("mdhd")) : std::nullopt;
    if (!tkhd || !mdhd)
        return movie;
    // mvhd and mdhd: version and flags, creation and modification time, time scale, duration;
    // tkhd: version and flags, creation and modification time, track id, 4 reserved bytes, duration.
    const int movieTimes = timeBytes(boxes, *mvhd);
    const int trackTimes = timeBytes(boxes, *tkhd);
    const int mediaTimes = timeBytes(boxes, *mdhd);
    const auto movieScale = boxes.number(*mvhd, 4 + 2 * movieTimes, 4);
    const auto trackID = boxes.number(*tkhd, 4 + 2 * trackTimes, 4);
    const auto mediaScale = boxes.number(*mdhd, 4 + 2 * mediaTimes, 4);
    const std::int64_t movieDuration = 8 + 2 * movieTimes, trackDuration = 12 + 2 * trackTimes,
                       mediaDuration = 8 + 2 * mediaTimes;
    if (!movieScale || !trackID || !mediaScale || *movieScale == 0 || *mediaScale == 0
        || !boxes.number(*mvhd, movieDuration, movieTimes) || !boxes.number(*tkhd, trackDuration, trackTimes)
        || !boxes.number(*mdhd, mediaDuration, mediaTimes))
        return movie;
    movie.track = SegmentLayout::Track { static_cast<std::uint32_t>(*trackID), static_cast<std::uint32_t>(*movieScale),
        static_cast<std::uint32_t>(*mediaScale), { mvhd->contentStart + movieDuration, movieTimes },
        { tkhd->contentStart + trackDuration, trackTimes }, { mdhd->contentStart + mediaDuration, mediaTimes } };
    return movie;
}

// A fragment's samples as its header tells them: the first track fragment's runs, with the
// defaults of the track fragment header and of the movie.
SegmentLayout::Fragment readFragment(const BoxReader& boxes, const Box& moof, const Movie& movie, std::int64_t runningStart)
{
    SegmentLayout::Fragment fragment { .offset = moof.start, .start = runningStart };
    const auto traf = boxes.child(moof, boxType("traf"));
    if (!traf)
        return fragment;
    std::uint32_t defaultDuration = movie.defaultDuration;
    std::uint32_t defaultFlags = movie.defaultFlags;
    std::optional<std::uint32_t> firstFlags;
    for (const Box& box : boxes.children(*traf)) {
        if (box.type == boxType("tfhd")) {
            // Flags: base data offset (8 bytes), sample description index, default duration,
            // default size, default flags (4 each), after the track id.
            const auto flags = boxes.number(box, 1, 3).value_or(0);
            std::int64_t at = 8 + ((flags & 0x01) ? 8 : 0) + ((flags & 0x02) ? 4 : 0);
            if (flags & 0x08) {
                defaultDuration = static_cast<std::uint32_t>(boxes.number(box, at, 4).value_or(defaultDuration));
                at += 4;
            }
            if (flags & 0x10)
                at += 4;
            if (flags & 0x20)
                defaultFlags = static_cast<std::uint32_t>(boxes.number(box, at, 4).value_or(defaultFlags));
        } else if (box.type == boxType("tfdt")) {
            const int bytes = timeBytes(boxes, box);
            if (const auto start = boxes.number(box, 4, bytes))
                fragment.start = static_cast<std::int64_t>(*start);
        } else if (box.type == boxType("trun")) {
            // Flags: data offset, first sample's flags; per sample: duration, size, flags,
            // composition offset.
            const auto flags = boxes.number(box, 1, 3).value_or(0);
            const auto count = static_cast<std::int64_t>(boxes.number(box, 4, 4).value_or(0));
            std::int64_t at = 8 + ((flags & 0x01) ? 4 : 0);
            if (flags & 0x04) {
                if (!fragment.samples)
                    firstFlags = static_cast<std::uint32_t>(boxes.number(box, at, 4).value_or(defaultFlags));
                at += 4;
            }
            const int perSample = 4 * (((flags & 0x100) ? 1 : 0) + ((flags & 0x200) ? 1 : 0) + ((flags & 0x400) ? 1 : 0)
                + ((flags & 0x800) ? 1 : 0));
            for (std::int64_t sample = 0; sample < count; ++sample) {
                std::int64_t field = at + sample * perSample;
                if (flags & 0x100) {
                    fragment.duration += static_cast<std::int64_t>(boxes.number(box, field, 4).value_or(0));
                    field += 4;
                } else {
                    fragment.duration += defaultDuration;
                }
                if (flags & 0x200)
                    field += 4;
                if ((flags & 0x400) && fragment.samples + sample == 0 && !firstFlags)
                    firstFlags = static_cast<std::uint32_t>(boxes.number(box, field, 4).value_or(defaultFlags));
            }
            fragment.samples += count;
        }
    }
    fragment.startsWithKeyFrame = fragment.samples > 0 && !(firstFlags.value_or(defaultFlags) & nonSyncSample);
    return fragment;
}

// Writes the bytes at `offset`; false (errno set) when they could not all be written.
bool writeAt(int fd, const std::uint8_t* bytes, std::size_t size, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t result = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset) + done);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        done += static_cast<std::size_t>(result);
    }
    return true;
}

} // namespace

std::int64_t SegmentLayout::frames() const
{
    std::int64_t count = 0;
    for (const Fragment& fragment : fragments)
        count += fragment.samples;
    return count;
}

std::optional<SegmentLayout> SegmentLayout::read(int fd, const std::filesystem::path& path)
{
    const std::int64_t length = ::lseek(fd, 0, SEEK_END);
    if (length < 0)
        failWith(path, "Cannot read the size of the segment");
    const BoxReader boxes(path, fd);
    SegmentLayout layout;
    layout.length = length;
    Movie movie;
    std::optional<Fragment> pending; // a fragment header still waiting for its data
    std::int64_t end = 0; // of the last fragment's samples, in the track's time scale
    for (auto box = boxes.boxAt(0, length); box; box = boxes.boxAt(box->end, length)) {
        if (box->type == boxType("moov")) {
            movie = readMovie(boxes, *box);
        } else if (box->type == boxType("moof")) {
            pending = readFragment(boxes, *box, movie, end);
        } else if (box->type == boxType("mdat") && pending) {
            end = pending->start + pending->duration;
            layout.fragments.push_back(*pending);
            pending.reset();
        } else if (box->type == boxType("mfra")) {
            layout.isIndexed = true;
        }
        if (!pending)
            layout.wholeLength = box->end;
    }
    if (!movie.isFragmented)
        return std::nullopt;
    layout.track = movie.track;
    return layout;
}

bool SegmentLayout::writeIndex(int fd) const
{
    if (isIndexed || !track || fragments.empty())
        return false;
    // The durations first, in place: a file cut off while its index was written reads all the same.
    std::int64_t mediaEnd = 0;
    for (const Fragment& fragment : fragments)
        mediaEnd = std::max(mediaEnd, fragment.start + fragment.duration);
    const auto movieEnd = static_cast<std::int64_t>(
        std::llround(static_cast<double>(mediaEnd) * track->movieTimeScale / track->timeScale));
    for (const auto& [field, value] : { std::pair(track->movieDuration, movieEnd), std::pair(track->trackDuration, movieEnd),
             std::pair(track->mediaDuration, mediaEnd) }) {
        std::array<std::uint8_t, 8> bytes {};
        const auto widest = field.bytes == 8 ? std::numeric_limits<std::int64_t>::max() : std::int64_t { 0xFFFFFFFF };
        putBigEndian(bytes.data(), static_cast<std::uint64_t>(std::min(value, widest)), field.bytes);
        if (!writeAt(fd, bytes.data(), static_cast<std::size_t>(field.bytes), field.offset))
            return false;
    }

    // mfra: one tfra (version 1: 64-bit times and offsets, 1-byte numbers of track fragment, run
    // and sample) with an entry per fragment that starts with a key frame, then mfro with its size.
    std::vector<const Fragment*> keyFrames;
    for (const Fragment& fragment : fragments)
        if (fragment.startsWithKeyFrame)
            keyFrames.push_back(&fragment);
    constexpr std::size_t entrySize = 8 + 8 + 3;
    const std::size_t tfraSize = 24 + keyFrames.size() * entrySize;
    const std::size_t mfraSize = 8 + tfraSize + 16;
    std::vector<std::uint8_t> index(mfraSize, 0);
    std::uint8_t* at = index.data();
    const auto put = [&](std::uint64_t value, int bytes) {
        putBigEndian(at, value, bytes);
        at += bytes;
    };
    put(mfraSize, 4);
    put(boxType("mfra"), 4);
    put(tfraSize, 4);
    put(boxType("tfra"), 4);
    put(0x01000000, 4); // version 1, no flags
    put(track->id, 4);
    put(0, 4); // the numbers' sizes: one byte each
    put(keyFrames.size(), 4);
    for (const Fragment* fragment : keyFrames) {
        put(static_cast<std::uint64_t>(fragment->start), 8);
        put(static_cast<std::uint64_t>(fragment->offset), 8);
        put(1, 1);
        put(1, 1);
        put(1, 1);
    }
    put(16, 4);
    put(boxType("mfro"), 4);
    put(0, 4);
    put(mfraSize, 4);
    if (writeAt(fd, index.data(), index.size(), wholeLength))
        return true;
    // Making a file shorter needs no room.
    const int error = errno;
    [[maybe_unused]] const int cut = ::ftruncate(fd, wholeLength);
    errno = error;
    return false;
}

} // namespace quorvel

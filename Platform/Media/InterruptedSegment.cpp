#include "Platform/Media/InterruptedSegment.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

#include "Platform/FileDescriptor.hpp"

namespace quorvel {
namespace {

// An MP4 box: its four-character type and where it lies in the file.
struct Box {
    std::uint32_t type = 0;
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

[[noreturn]] void failWith(const std::filesystem::path& path, const char* what)
{
    throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path.string());
}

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
        return Box { type, offset + headerSize, offset + size };
    }

    // The whole boxes inside `parent`, up to the first that is not.
    std::vector<Box> children(const Box& parent) const
    {
        std::vector<Box> boxes;
        for (auto child = boxAt(parent.contentStart, parent.end); child; child = boxAt(child->end, parent.end))
            boxes.push_back(*child);
        return boxes;
    }

    // The samples (frames) of a fragment: the sample counts of its track runs.
    std::int64_t samples(const Box& fragment) const
    {
        std::int64_t count = 0;
        for (const Box& track : children(fragment)) {
            if (track.type != boxType("traf"))
                continue;
            for (const Box& run : children(track)) {
                std::array<std::uint8_t, 8> versionAndCount {};
                if (run.type == boxType("trun") && run.end - run.contentStart >= 8
                    && read(run.contentStart, versionAndCount.data(), 8))
                    count += static_cast<std::int64_t>(bigEndian(versionAndCount.data() + 4, 4));
            }
        }
        return count;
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

} // namespace

std::optional<InterruptedSegment> InterruptedSegment::recover(const std::filesystem::path& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!file)
        failWith(path, "Cannot open the segment");
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        failWith(path, "Cannot read the size of the segment");
    const std::int64_t length = status.st_size;
    const BoxReader boxes(path, file.get());

    // The file's start (type and an index that announces fragments), then one fragment header
    // and its data per frame, and the fragments' index once finished. Everything after the last
    // whole box that leaves no fragment half-written is cut off.
    bool fragmented = false;
    std::int64_t frames = 0;
    std::optional<std::int64_t> pendingFrames; // of a fragment header still waiting for its data
    std::int64_t wholeLength = 0;
    for (auto box = boxes.boxAt(0, length); box; box = boxes.boxAt(box->end, length)) {
        if (box->type == boxType("moov")) {
            for (const Box& child : boxes.children(*box))
                fragmented = fragmented || child.type == boxType("mvex");
        } else if (box->type == boxType("moof")) {
            pendingFrames = boxes.samples(*box);
        } else if (box->type == boxType("mdat") && pendingFrames) {
            frames += *pendingFrames;
            pendingFrames.reset();
        }
        if (!pendingFrames)
            wholeLength = box->end;
    }
    if (!fragmented)
        return std::nullopt;
    const bool cut = wholeLength < length;
    if (cut && ::ftruncate(file.get(), wholeLength) != 0)
        failWith(path, "Cannot cut back the segment");
    return InterruptedSegment { frames, cut };
}

} // namespace quorvel

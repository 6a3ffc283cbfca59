#include "Platform/Media/InterruptedSegment.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "Platform/FileDescriptor.hpp"
#include "Platform/Media/SegmentLayout.hpp"

namespace quorvel {

std::optional<InterruptedSegment> InterruptedSegment::recover(const std::filesystem::path& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!file)
        throw std::system_error(errno, std::generic_category(), "Cannot open the segment " + path.string());
    const auto layout = SegmentLayout::read(file.get(), path);
    if (!layout)
        return std::nullopt;
    // Everything after the last whole box that leaves no fragment half-written goes.
    const bool cut = layout->wholeLength < layout->length;
    if (cut && ::ftruncate(file.get(), layout->wholeLength) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot cut back the segment " + path.string());
    // Without room for the index the segment stays as its fragments left it, which reads as well.
    layout->writeIndex(file.get());
    return InterruptedSegment { layout->frames(), cut, layout->isIndexed };
}

} // namespace quorvel

#include "QuorvelHelper/Recording/FrameStore.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Log.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Media/InterruptedSegment.hpp"
#include "Platform/Processes/ProcessMemory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const Log& frameStoreLog()
{
    static const Log instance("capture");
    return instance;
}

fs::path makeRecordingsFolder(const fs::path& supportDirectory)
{
    const auto folder = supportDirectory / FrameStore::recordingsFolderName;
    ensurePrivateFolder(folder);
    return folder;
}

// The modification time of a regular file that is not a link; none for anything else.
std::optional<Date> regularFileModified(const fs::path& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Date(static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9);
}

// What the segment left open at the helper's last end kept, and what it lost.
std::string recoveryNotice(const std::string& path, const InterruptedSegment& recovered, std::int64_t rows, std::int64_t lostRows)
{
    std::string notice = "The segment " + path + ", which was being written when the helper last ended, keeps its "
        + std::to_string(recovered.frames) + " whole frames, " + std::to_string(rows) + " of them with their rows";
    if (recovered.wasCut)
        notice += "; the frame that was being written is cut off its end";
    if (lostRows == 1)
        notice += "; the row of a frame it does not hold is removed";
    else if (lostRows > 1)
        notice += "; the rows of " + std::to_string(lostRows) + " frames it does not hold are removed";
    return notice;
}

// When a segment of the name was opened, by the local time its name tells; none for a name that
// is not a segment's.
std::optional<Date> openingTimeInName(const std::string& name)
{
    std::tm local {};
    std::istringstream text(name);
    text >> std::get_time(&local, "%Y%m%d_%H%M%S");
    int milliseconds = -1;
    char after = 0;
    if (!text || !(text >> milliseconds) || milliseconds < 0 || milliseconds > 999 || !text.get(after)
        || (after != '.' && after != '-'))
        return std::nullopt;
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == -1)
        return std::nullopt;
    return Date(static_cast<double>(seconds) + milliseconds / 1000.0);
}

} // namespace

FrameStore::FrameStore(Environment environment)
    : environment_(std::move(environment))
    , recordingsFolder_(makeRecordingsFolder(environment_.supportDirectory))
    , database_(environment_.supportDirectory / "quorvel.sqlite", environment_.appName)
{
}

std::uintmax_t FrameStore::reserve(std::uintmax_t capacity)
{
    return std::min<std::uintmax_t>(16 << 20, capacity / 16);
}

std::string FrameStore::segmentName(Date date, int suffix)
{
    // Whole milliseconds, with room for the binary fraction of a decimal time (.123 is .12299...).
    const auto total = static_cast<long long>(std::floor(date.secondsSince1970() * 1000 + 1e-3));
    const auto whole = static_cast<std::time_t>(total >= 0 ? total / 1000 : (total - 999) / 1000);
    const auto milliseconds = static_cast<int>(total - static_cast<long long>(whole) * 1000);
    std::tm local {};
    ::localtime_r(&whole, &local);
    std::ostringstream name;
    name << std::put_time(&local, "%Y%m%d_%H%M%S") << std::setw(3) << std::setfill('0') << milliseconds;
    if (suffix != 0)
        name << '-' << suffix;
    name << ".mp4";
    return name.str();
}

SegmentWriter& FrameStore::openSegment(int width, int height)
{
    const Date now = environment_.clock->now();
    for (int suffix = 0;; ++suffix) {
        try {
            segment_ = environment_.openWriter(recordingsFolder_ / segmentName(now, suffix), width, height);
            segmentOpenedAt_ = now;
            return *segment_;
        } catch (const SegmentWriterError& error) {
            if (error.code() != SegmentWriterError::Code::fileExists || suffix >= 999)
                throw;
        }
    }
}

void FrameStore::finishSegment()
{
    if (!segment_)
        return;
    auto segment = std::move(segment_);
    const std::string path = segment->path().string();
    const bool complete = segment->finish();
    // The encoder's pictures and analysis data (some 100 MB at 1080p) go back to the system, also
    // for as long as recording rests.
    segment.reset();
    ProcessMemory::returnFreeMemory();
    if (complete) {
        if (onSegmentFinished)
            onSegmentFinished(path);
    } else {
        deleteSegment(path);
    }
    deleteOldSegments();
}

void FrameStore::recoverLastSegment()
{
    std::optional<std::string> newest;
    try {
        newest = database_.newestSegmentPath();
    } catch (const std::exception&) {
        return;
    }
    if (!newest || !fs::exists(*newest))
        return;
    if (isOwnSegmentFile(*newest)) {
        // The segment open when the helper last ended keeps every frame written out whole, and
        // the rows of those frames.
        try {
            if (const auto recovered = InterruptedSegment::recover(*newest)) {
                const std::int64_t lostRows = database_.deleteFrames(*newest, recovered->frames);
                const std::int64_t rows = database_.frameCount(*newest);
                if (!recovered->wasFinished || recovered->wasCut || lostRows > 0 || rows < recovered->frames)
                    frameStoreLog().notice(recoveryNotice(*newest, *recovered, rows, lostRows));
            }
        } catch (const std::exception& error) {
            frameStoreLog().error("The interrupted segment " + *newest + " could not be recovered: " + error.what());
            return;
        }
    }
    bool readable = false;
    try {
        environment_.reader->readDecoded(*newest, [&](std::int64_t, const DecodedFrame&) {
            readable = true;
            return false;
        });
    } catch (const std::exception&) {
        readable = false;
    }
    if (!readable && fs::exists(*newest)) {
        frameStoreLog().notice("The newest segment " + *newest + " holds no frame that can be read: it goes with its rows");
        deleteSegment(*newest);
    }
}

void FrameStore::deleteUnindexedSegments()
{
    // The frames of a segment are captured from just before it opens until it is 600 s old; the
    // time its name tells is local, of a zone that may have changed since.
    constexpr double slack = 2 * 86400;
    std::vector<fs::path> candidates;
    std::optional<Date> earliest;
    std::error_code error;
    for (fs::directory_iterator entry(recordingsFolder_, error), end; !error && entry != end; entry.increment(error)) {
        const auto& path = entry->path();
        const auto opened = openingTimeInName(path.filename().string());
        if (path.extension() != ".mp4" || !opened || (segment_ && path == segment_->path()) || !regularFileModified(path))
            continue;
        candidates.push_back(path);
        earliest = std::min(earliest.value_or(*opened), *opened);
    }
    if (candidates.empty())
        return;
    std::set<std::string> indexed;
    try {
        for (const std::string& path : database_.segmentPathsSince(earliest->adding(-slack)))
            indexed.insert(fs::path(path).filename().string());
    } catch (const std::exception& failure) {
        frameStoreLog().error(std::string("The segments without frames could not be looked up: ") + failure.what());
        return;
    }
    for (const fs::path& path : candidates) {
        if (indexed.contains(path.filename().string()))
            continue;
        frameStoreLog().notice("A segment no frame belongs to is deleted: " + path.string());
        fs::remove(path, error);
    }
}

void FrameStore::deleteOldSegments()
{
    if (!environment_.deletesOldSegments)
        return;
    std::vector<std::pair<fs::path, Date>> candidates;
    std::error_code error;
    for (fs::directory_iterator entry(recordingsFolder_, error), end; !error && entry != end; entry.increment(error)) {
        const auto& path = entry->path();
        if (path.extension() != ".mp4" || (segment_ && path == segment_->path()))
            continue;
        if (const auto modified = regularFileModified(path))
            candidates.emplace_back(path, *modified);
    }
    std::vector<std::string> paths;
    for (const auto& candidate : candidates)
        paths.push_back(candidate.first.string());
    std::set<std::string> analysed;
    try {
        analysed = database_.segmentsInDoneBatches(paths);
    } catch (const std::exception&) {
        analysed.clear();
    }
    const Date cutoff = environment_.clock->now().adding(-maximumAge);
    for (const auto& [path, modified] : candidates)
        if (analysed.contains(path.string()) || modified < cutoff)
            fs::remove(path, error);
}

bool FrameStore::isOwnSegmentFile(const fs::path& path) const
{
    std::error_code error;
    if (!isPathInside(path, recordingsFolder_) || !regularFileModified(path))
        return false;
    const auto resolved = fs::weakly_canonical(path, error);
    return !error && resolved.parent_path() == fs::canonical(recordingsFolder_, error) && !error;
}

void FrameStore::deleteSegment(const std::string& path)
{
    // The rows go first: a file whose rows could not be removed stays with them.
    try {
        database_.deleteFrames(path);
    } catch (const std::exception& error) {
        frameStoreLog().error("The frames of the segment " + path + " could not be removed; it is kept: " + error.what());
        return;
    }
    std::error_code error;
    if (isOwnSegmentFile(path))
        fs::remove(path, error);
    else if (fs::exists(fs::symlink_status(path, error)))
        frameStoreLog().error("A segment outside the recordings folder keeps its file; only its frames are removed: " + path);
}

} // namespace quorvel

#include <map>
#include <set>

#include "ContextCore/Analysis/ActivitySpans.hpp"
#include "ContextCore/Analysis/FrameSelection.hpp"
#include "ContextCore/Quick/QuickFlow.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/RunBlocking.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Media/FrameImages.hpp"
#include "Platform/Processes/ProcessMemory.hpp"
#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "QuorvelHelper/Analysis/AnalysisPassError.hpp"
#include "QuorvelHelper/Analysis/AnalysisRun.hpp"

namespace quorvel {
namespace {

using FrameTable = std::map<std::int64_t, std::vector<std::uint8_t>>; // frame index -> bytes

// Segments are decoded on a thread of their own: the decoders' threads, which it starts, carry its
// name, and a profile shows the analysis apart from the recording.
Executor decodingExecutor()
{
    return Runtime::shared().threadExecutor("analysis");
}

} // namespace

boost::asio::awaitable<void> AnalysisModelPasses::logActivities(
    ContextRule rule, std::shared_ptr<AnalysisRun> run, CancellationToken token)
{
    const auto store = environment_.store;
    if (!store || !run->batch || run->batch->segments.empty())
        co_return;
    const auto& segments = run->batch->segments;
    const double interval = environment_.captureInterval();
    const auto calendar = environment_.calendar();
    BatchPlan plan;
    plan.segments = segments;
    plan.start = segments.front().firstFrame;
    plan.end = segments.back().lastFrame.adding(interval);
    std::vector<std::string> paths;
    for (const auto& segment : segments)
        paths.push_back(segment.path);

    const auto readReferences = [paths](ContextStore& store) { return store.segmentFrames(paths); };
    const auto references = co_await store->call(readReferences);

    // Every segment decoded once, one after the other, for the gray thumbnails. Frames that become
    // candidate images on the way are made into JPEGs at once, so that the picks, which are
    // candidates, seldom need a segment decoded again.
    struct Decoded {
        std::map<std::string, FrameTable> thumbnails;
        std::map<std::string, FrameTable> images;
    };
    const auto readSegments = [this, paths, &references] {
        std::map<std::pair<std::string, std::int64_t>, std::vector<Date>> rowTimes; // (path, index) -> captured at
        for (const auto& reference : references)
            rowTimes[{ reference.segmentPath, reference.frameIndex }].push_back(reference.capturedAt);
        FrameSelection::CandidateScan scan(FrameSelection::changeThreshold);
        Decoded decoded;
        for (const auto& path : paths) {
            FrameTable& thumbnails = decoded.thumbnails[path];
            FrameTable& images = decoded.images[path];
            readFrames(path, [&](std::int64_t second, const DecodedFrame& frame) {
                FrameImages::collectThumbnail(second, frame, thumbnails);
                images.erase(second);
                const auto times = rowTimes.find({ path, second });
                if (times == rowTimes.end())
                    return true;
                bool candidate = false;
                for (const Date time : times->second)
                    candidate = scan.add({ time, thumbnails.at(second) }).candidate.has_value() || candidate;
                if (candidate) {
                    if (auto jpeg = FrameImages::frameJPEG(frame))
                        images[second] = std::move(*jpeg);
                }
                return true;
            });
        }
        return decoded;
    };
    auto decoded = co_await runBlocking(decodingExecutor(), readSegments);
    // The decoders' pictures are gone; what they held goes back to the system.
    ProcessMemory::returnFreeMemory();

    std::vector<ContextStore::SegmentFrame> available;
    std::vector<FrameSelection::Frame> frames;
    for (const auto& reference : references) {
        const auto table = decoded.thumbnails.find(reference.segmentPath);
        if (table == decoded.thumbnails.end())
            continue;
        const auto thumbnail = table->second.find(reference.frameIndex);
        if (thumbnail == table->second.end())
            continue;
        available.push_back(reference);
        frames.push_back({ reference.capturedAt, thumbnail->second });
    }
    if (available.empty()) {
        run->plan = std::move(plan);
        co_return;
    }

    const auto choice = FrameSelection::select(frames, interval, FrameSelection::changeThreshold);
    std::map<std::string, std::set<std::int64_t>> missing;
    for (const std::size_t pick : choice.picks) {
        const auto& reference = available.at(pick);
        if (!decoded.images[reference.segmentPath].contains(reference.frameIndex))
            missing[reference.segmentPath].insert(reference.frameIndex);
    }
    // Picks without a JPEG yet (their rows out of the order of the frames, or an encoding that
    // failed): only their segments are decoded again, each up to its last missing frame.
    const auto readImages = [this, missing] {
        std::map<std::string, FrameTable> images;
        for (const auto& [path, indices] : missing) {
            FrameTable table;
            readFrames(path, [&](std::int64_t second, const DecodedFrame& frame) {
                return FrameImages::collectJPEG(second, frame, indices, table);
            });
            images[path] = std::move(table);
        }
        return images;
    };
    if (!missing.empty()) {
        auto images = co_await runBlocking(decodingExecutor(), readImages);
        for (auto& [path, table] : images)
            decoded.images[path].merge(table);
    }
    std::vector<Bytes> attached;
    for (const std::size_t pick : choice.picks) {
        const auto& reference = available.at(pick);
        FrameTable& table = decoded.images[reference.segmentPath];
        if (const auto image = table.find(reference.frameIndex); image != table.end())
            attached.push_back(std::move(image->second));
    }
    if (attached.size() != choice.picks.size())
        throw AnalysisPassError(AnalysisPassError::Kind::unreadableFrame);

    std::string input = "Period: " + QuickFlow::clockTime(plan.start, calendar) + " ~ "
        + QuickFlow::clockTime(plan.end, calendar) + "\n\nTimeline:";
    for (std::size_t index = 0; index < choice.lines.size(); ++index)
        input += "\n" + choice.lines[index].text(calendar);

    const auto answer = co_await ask(
        rule, RuleTarget::recording, ModelTask::logActivity, std::move(input), false, std::move(attached), std::move(token));
    std::vector<std::string> starts;
    for (const auto& item : answer.log)
        starts.push_back(item.start);
    for (const auto& span : ActivitySpans::spans(starts, plan.start, plan.end, calendar)) {
        const auto& item = answer.log.at(static_cast<std::size_t>(span.index));
        plan.activities.push_back({ span.start, span.end, item.app, item.text, item.clues, std::nullopt, "" });
    }
    if (plan.activities.empty())
        throw AnalysisPassError(AnalysisPassError::Kind::noActivity);
    run->plan = std::move(plan);
}

} // namespace quorvel

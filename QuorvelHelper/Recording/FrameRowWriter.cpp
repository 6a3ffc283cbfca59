#include "QuorvelHelper/Recording/FrameRowWriter.hpp"

#include <algorithm>

#include "Foundation/Log.hpp"

namespace quorvel {
namespace {

const Log& frameRowLog()
{
    static const Log instance("capture");
    return instance;
}

std::string frames(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

} // namespace

FrameRowWriter::FrameRowWriter(std::function<void(const std::string& path)> handOn)
    : handOn_(std::move(handOn))
{
}

FrameRowWriter::Outcome FrameRowWriter::insert(FrameDatabase& database, FrameDatabase::Frame frame)
{
    rows_.add(std::move(frame));
    return write(database, true);
}

FrameRowWriter::Outcome FrameRowWriter::retry(FrameDatabase& database)
{
    if (rows_.empty())
        return {};
    return write(database, false);
}

FrameRowWriter::Outcome FrameRowWriter::write(FrameDatabase& database, bool hasNewRow)
{
    const bool waited = rows_.rows().size() > (hasNewRow ? 1 : 0);
    auto outcome = rows_.write([&](const std::vector<FrameDatabase::Frame>& rows) { database.insertFrames(rows); });
    Outcome result { hasNewRow, outcome.written.size(), outcome.failure };
    std::size_t givenUp = outcome.givenUp.size();
    if (outcome.failure && !outcome.failure->passes()) {
        // The newest row is given up: the store would refuse it again.
        frameRowLog().error("프레임 저장 실패: " + std::string(outcome.failure->what()));
        result.recorded = false;
        --givenUp;
    }
    if (givenUp > 0) {
        if (givenUpForLimit_ == 0)
            frameRowLog().error("Frame rows are given up, oldest first: more than "
                + std::to_string(waitingLimit) + " wait for the store");
        givenUpForLimit_ += givenUp;
    }
    if (outcome.failure && outcome.failure->passes()) {
        if (!waited)
            frameRowLog().notice(std::string("Frame rows wait: the store takes no writes now (") + outcome.failure->what()
                + "); they are written once it does");
        lastFailure_ = outcome.failure;
    }
    if (!outcome.written.empty() && waited) {
        std::string notice = "The rows of " + frames(outcome.written.size()) + " that waited for the store are written";
        if (givenUpForLimit_ > 0)
            notice += "; the rows of " + frames(givenUpForLimit_) + " before them were given up";
        frameRowLog().notice(notice);
    }
    if (rows_.empty()) {
        lastFailure_.reset();
        givenUpForLimit_ = 0;
    }
    handOnWritten();
    return result;
}

void FrameRowWriter::segmentFinished(const std::string& path)
{
    finishedSegments_.push_back(path);
    handOnWritten();
}

void FrameRowWriter::giveUp()
{
    const auto given = rows_.giveUp();
    if (!given.empty())
        frameRowLog().error(frames(given.size()) + (given.size() == 1 ? " stays without its row" : " stay without their rows")
            + ": the store took no writes before the helper quit"
            + (lastFailure_ ? std::string(" (") + lastFailure_->what() + ")" : std::string()));
    lastFailure_.reset();
    givenUpForLimit_ = 0;
    handOnWritten();
}

void FrameRowWriter::handOnWritten()
{
    const auto waits = [&](const std::string& path) {
        return std::ranges::any_of(rows_.rows(), [&](const FrameDatabase::Frame& row) { return row.segmentPath == path; });
    };
    const auto firstWaiting = std::ranges::find_if(finishedSegments_, waits);
    const std::vector<std::string> ready(finishedSegments_.begin(), firstWaiting);
    finishedSegments_.erase(finishedSegments_.begin(), firstWaiting);
    for (const auto& path : ready)
        if (handOn_)
            handOn_(path);
}

} // namespace quorvel

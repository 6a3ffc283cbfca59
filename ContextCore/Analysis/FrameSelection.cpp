#include "ContextCore/Analysis/FrameSelection.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

namespace quorvel::FrameSelection {

namespace {

constexpr double coverAfter = 180; // seconds without a candidate before an unchanged frame covers
constexpr double mergeWithin = 15; // new candidates this close keep only the strongest

std::string clockText(Date time, const AppCalendar& calendar)
{
    const DateComponents parts = calendar.components(time);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.hour, parts.minute, parts.second);
    return text;
}

// Step one: candidates, with the changed frames that repeat a candidate's screen.
struct Scan {
    std::vector<Candidate> candidates;
    std::vector<std::pair<std::size_t, std::size_t>> repeats; // frame, candidate frame it repeats
};

Scan scan(std::span<const Frame> frames, double threshold)
{
    Scan result;
    CandidateScan candidates(threshold);
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const CandidateScan::Step step = candidates.add(frames[index]);
        if (step.candidate)
            result.candidates.push_back(*step.candidate);
        else if (step.repeats)
            result.repeats.emplace_back(index, *step.repeats);
    }
    return result;
}

// Of new candidates that follow each other within a few seconds, the one that changed most.
std::vector<Candidate> mergeClose(
    const std::vector<Candidate>& candidates, std::span<const Frame> frames, std::vector<std::size_t>& dropped)
{
    std::vector<Candidate> kept;
    for (const Candidate& candidate : candidates) {
        if (!kept.empty() && candidate.kind == Kind::newScreen && kept.back().kind == Kind::newScreen
            && frames[candidate.index].time.secondsSince(frames[kept.back().index].time) <= mergeWithin) {
            if (candidate.change > kept.back().change) {
                dropped.push_back(kept.back().index);
                kept.back() = candidate;
            } else {
                dropped.push_back(candidate.index);
            }
            continue;
        }
        kept.push_back(candidate);
    }
    return kept;
}

// Removes new candidates, the weaker of the closest pair first, until the limit holds or only
// the first frame and covers are left to remove.
void keepWithinLimit(
    std::vector<Candidate>& kept, std::span<const Frame> frames, int limit, std::vector<std::size_t>& dropped)
{
    while (kept.size() > static_cast<std::size_t>(limit)) {
        std::optional<std::size_t> closestPair;
        double smallestGap = std::numeric_limits<double>::infinity();
        for (std::size_t position = 0; position + 1 < kept.size(); ++position) {
            if (kept[position].kind != Kind::newScreen && kept[position + 1].kind != Kind::newScreen)
                continue;
            const double gap = frames[kept[position + 1].index].time.secondsSince(frames[kept[position].index].time);
            if (!closestPair || gap < smallestGap) {
                closestPair = position;
                smallestGap = gap;
            }
        }
        if (!closestPair)
            return;
        const Candidate& left = kept[*closestPair];
        const Candidate& right = kept[*closestPair + 1];
        std::size_t removed = *closestPair;
        if (left.kind != Kind::newScreen)
            removed = *closestPair + 1;
        else if (right.kind == Kind::newScreen && right.change < left.change)
            removed = *closestPair + 1;
        dropped.push_back(kept[removed].index);
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(removed));
    }
}

} // namespace

Date Line::time() const
{
    return std::visit([](const auto& line) { return line.time; }, value);
}

std::string Line::text(const AppCalendar& calendar) const
{
    const std::string clock = clockText(time(), calendar);
    if (const auto* image = std::get_if<Image>(&value))
        return "Image " + std::to_string(image->number) + ": " + clock;
    if (const auto* same = std::get_if<SameScreen>(&value))
        return clock + ": same screen as image " + std::to_string(same->imageNumber);
    return clock + ": screen changed but no image attached";
}

double difference(ByteView first, ByteView second)
{
    if (first.empty() || second.empty() || first.size() != second.size())
        return 255;
    std::uint64_t sum = 0;
    for (std::size_t index = 0; index < first.size(); ++index)
        sum += static_cast<std::uint64_t>(
            first[index] > second[index] ? first[index] - second[index] : second[index] - first[index]);
    return static_cast<double>(sum) / static_cast<double>(first.size());
}

int limit(Date first, Date last, double frameInterval)
{
    const double minutes = (last.secondsSince(first) + frameInterval) / 60 + 0.5;
    if (!(minutes >= 2)) // below two, or not a number
        return 1;
    return static_cast<int>(std::min(std::trunc(minutes), static_cast<double>(std::numeric_limits<int>::max())));
}

CandidateScan::CandidateScan(double threshold)
    : threshold_(threshold)
{
}

CandidateScan::Step CandidateScan::add(const Frame& frame)
{
    const std::size_t index = added_++;
    Step step;
    if (index == 0) {
        step.candidate = Candidate { 0, std::numeric_limits<double>::infinity(), Kind::first };
    } else {
        const double change = difference(frame.thumbnail, previous_);
        std::size_t closest = candidates_.front().first;
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& [position, thumbnail] : candidates_) {
            const double distance = difference(frame.thumbnail, thumbnail);
            if (distance < nearest) {
                nearest = distance;
                closest = position;
            }
        }
        if (change >= threshold_) {
            if (nearest >= threshold_)
                step.candidate = Candidate { index, change, Kind::newScreen };
            else
                step.repeats = closest;
        } else if (frame.time.secondsSince(lastCandidateTime_) >= coverAfter) {
            step.candidate = Candidate { index, change, Kind::cover };
        }
    }
    if (step.candidate) {
        candidates_.emplace_back(index, frame.thumbnail);
        lastCandidateTime_ = frame.time;
    }
    previous_ = frame.thumbnail;
    return step;
}

Result select(std::span<const Frame> frames, double frameInterval, double threshold)
{
    if (frames.empty())
        return {};
    const Scan scanned = scan(frames, threshold);
    std::vector<std::size_t> dropped;
    std::vector<Candidate> kept = mergeClose(scanned.candidates, frames, dropped);
    keepWithinLimit(kept, frames, limit(frames.front().time, frames.back().time, frameInterval), dropped);

    Result result;
    for (const Candidate& candidate : kept)
        result.picks.push_back(candidate.index);
    for (std::size_t position = 0; position < result.picks.size(); ++position)
        result.lines.push_back({ Line::Image { static_cast<int>(position) + 1, frames[result.picks[position]].time } });
    for (const auto& [frame, candidateFrame] : scanned.repeats) {
        const auto picked = std::ranges::find(result.picks, candidateFrame);
        if (picked != result.picks.end())
            result.lines.push_back(
                { Line::SameScreen { frames[frame].time, static_cast<int>(picked - result.picks.begin()) + 1 } });
        else
            result.lines.push_back({ Line::NotAttached { frames[frame].time } });
    }
    for (const std::size_t frame : dropped)
        result.lines.push_back({ Line::NotAttached { frames[frame].time } });
    std::ranges::stable_sort(result.lines, {}, &Line::time);
    return result;
}

} // namespace quorvel::FrameSelection

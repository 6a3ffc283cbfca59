#include "ContextCore/Analysis/WorkEnvironmentSource.hpp"

#include <algorithm>
#include <unordered_map>

namespace quorvel {

namespace {

constexpr double aroundSeconds = 120;

using Frame = WorkEnvironmentSource::Frame;

std::vector<Frame> withoutExcluded(std::vector<Frame> frames, std::span<const WorkEnvironmentSource::Exclusion> exclusions)
{
    std::erase_if(frames, [&](const Frame& frame) { return WorkEnvironmentSource::isExcluded(frame, exclusions); });
    return frames;
}

std::optional<Frame> lastFrame(std::span<const Frame> frames, std::int64_t appID)
{
    const auto found
        = std::find_if(frames.rbegin(), frames.rend(), [&](const Frame& frame) { return frame.appID == appID; });
    if (found == frames.rend())
        return std::nullopt;
    return *found;
}

} // namespace

bool WorkEnvironmentSource::isExcluded(const Frame& frame, std::span<const Exclusion> exclusions)
{
    return std::any_of(exclusions.begin(), exclusions.end(), [&](const Exclusion& exclusion) {
        return exclusion.appID == frame.appID && exclusion.span.start <= frame.time && frame.time < exclusion.span.end;
    });
}

std::vector<ActivityAppMatch::App> WorkEnvironmentSource::apps(std::span<const Frame> frames)
{
    std::vector<ActivityAppMatch::App> result;
    std::unordered_map<std::int64_t, std::size_t> positions;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const Frame& frame = frames[index];
        const auto [position, inserted] = positions.try_emplace(frame.appID, result.size());
        if (inserted)
            result.push_back({ frame.appID, frame.appName, 0, static_cast<int>(index) });
        ++result[position->second].frameCount;
    }
    return result;
}

std::optional<Frame> WorkEnvironmentSource::dominantFrame(
    std::span<const Frame> frames, std::span<const Exclusion> exclusions)
{
    const std::vector<Frame> kept = withoutExcluded({ frames.begin(), frames.end() }, exclusions);
    const auto tally = apps(kept);
    if (tally.empty())
        return std::nullopt;
    // The tally is in order of first appearance, so the first app with the highest count wins.
    const auto dominant = std::max_element(tally.begin(), tally.end(),
        [](const ActivityAppMatch::App& first, const ActivityAppMatch::App& second) {
            return first.frameCount < second.frameCount;
        });
    return lastFrame(kept, dominant->id);
}

std::optional<Frame> WorkEnvironmentSource::nearestFrame(
    const TimeSpan& span, std::span<const Frame> frames, std::string_view label)
{
    const auto named = ActivityAppMatch::bestApp(label, apps(frames));
    if (!named)
        return std::nullopt;
    const auto distance = [&](const Frame& frame) {
        return frame.time < span.start ? span.start.secondsSince(frame.time) : frame.time.secondsSince(span.end);
    };
    std::optional<Frame> best;
    for (const Frame& frame : frames) {
        if (frame.appID != *named)
            continue;
        if (!best || distance(frame) < distance(*best)
            || (distance(frame) == distance(*best) && frame.time > best->time))
            best = frame;
    }
    return best;
}

std::optional<Frame> WorkEnvironmentSource::creditedFrame(std::span<const Frame> frames, std::string_view label)
{
    const auto app = ActivityAppMatch::appID(label, apps(frames));
    if (!app)
        return std::nullopt;
    return lastFrame(frames, *app);
}

std::optional<Frame> WorkEnvironmentSource::returnFrame(
    const ReturnActivity& returnActivity, std::span<const Exclusion> exclusions, const FrameLoader& frames)
{
    const TimeSpan& span = returnActivity.span;
    const std::vector<Frame> activityFrames = withoutExcluded(frames(span), exclusions);
    if (const auto named = ActivityAppMatch::bestApp(returnActivity.label, apps(activityFrames))) {
        if (auto frame = lastFrame(activityFrames, *named))
            return frame;
    }
    std::vector<Frame> around = frames({ span.start.adding(-aroundSeconds), span.start });
    const std::vector<Frame> after = frames({ span.end, span.end.adding(aroundSeconds) });
    around.insert(around.end(), after.begin(), after.end());
    if (auto frame = nearestFrame(span, withoutExcluded(std::move(around), exclusions), returnActivity.label))
        return frame;
    return creditedFrame(activityFrames, returnActivity.label);
}

std::optional<WorkEnvironmentSource> WorkEnvironmentSource::spanSource(const std::optional<Judgment>& judgment,
    std::span<const TimeSpan> spans, std::span<const Exclusion> exclusions, const FrameLoader& frames)
{
    Date cutoff = Date::distantPast();
    if (judgment && judgment->returnable)
        cutoff = judgment->nextCounted.value_or(Date::distantFuture());
    for (const TimeSpan& span : spans) {
        if (!(span.end > cutoff))
            continue;
        if (const auto frame = dominantFrame(frames(span), exclusions))
            return activity(frame->id);
    }
    if (judgment)
        return judged(judgment->time, judgment->next);
    return std::nullopt;
}

} // namespace quorvel

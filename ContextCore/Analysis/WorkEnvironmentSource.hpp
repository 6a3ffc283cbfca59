#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "ContextCore/Analysis/ActivityAppMatch.hpp"
#include "ContextCore/Records/TimeSpan.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The recorded evidence that a context's work environment (the app, window and site to return
// to) is taken from: one recorded frame, or the stretch of time a quick judgment covered.
// `select` tries the candidate sources in a fixed order and stops at the first for which the
// caller's builder yields an environment. It loads frames and builds environments only through
// the two functions it is given, and passes their failures on unchanged.
class WorkEnvironmentSource {
public:
    // Take the environment from the frame with this row id.
    struct Activity {
        std::int64_t frameID = 0;

        friend bool operator==(const Activity&, const Activity&) = default;
    };

    // Take it from [start, end) (no upper bound without an end): the newest frame of the stretch.
    struct Judged {
        Date start;
        std::optional<Date> end;

        friend bool operator==(const Judged&, const Judged&) = default;
    };

    struct Frame {
        std::int64_t id = 0;
        Date time;
        std::int64_t appID = 0;
        std::string appName;

        friend bool operator==(const Frame&, const Frame&) = default;
    };

    // The activity the context marks as the one to return to, with the app text logged for it.
    struct ReturnActivity {
        TimeSpan span;
        std::string label;

        friend bool operator==(const ReturnActivity&, const ReturnActivity&) = default;
    };

    // One quick judgment of the context.
    struct Judgment {
        Date time;
        bool returnable = false;
        std::optional<Date> next; // the next quick judgment of any context
        // The next judgment that is returnable or of another context.
        std::optional<Date> nextCounted;

        friend bool operator==(const Judgment&, const Judgment&) = default;
    };

    // An app that does not count in [span.start, span.end).
    struct Exclusion {
        TimeSpan span;
        std::int64_t appID = 0;

        friend bool operator==(const Exclusion&, const Exclusion&) = default;
    };

    // The frames captured in [span.start, span.end), in capture order (time, then row id).
    using FrameLoader = std::function<std::vector<Frame>(const TimeSpan&)>;

    using Value = std::variant<Activity, Judged>;

    static WorkEnvironmentSource activity(std::int64_t frameID) { return WorkEnvironmentSource(Activity { frameID }); }
    static WorkEnvironmentSource judged(Date start, std::optional<Date> end)
    {
        return WorkEnvironmentSource(Judged { start, end });
    }

    const Value& value() const { return value_; }

    friend bool operator==(const WorkEnvironmentSource&, const WorkEnvironmentSource&) = default;

    // The first environment that `environment` (source → optional result) builds, trying in
    // order: the judged stretch of a returnable judgment not older than the newest activity; the
    // return activity's frame; the span source. Frames are loaded only when a step needs them,
    // and the builder never gets the same judged stretch twice.
    template <class Builder>
    static auto select(const std::optional<Judgment>& judgment, std::optional<Date> lastActivityEnd,
        const std::optional<ReturnActivity>& returnActivity, std::span<const TimeSpan> spans,
        std::span<const Exclusion> exclusions, const FrameLoader& frames, Builder&& environment)
        -> std::invoke_result_t<Builder&, const WorkEnvironmentSource&>
    {
        std::optional<WorkEnvironmentSource> tried;
        if (judgment && judgment->returnable && (!lastActivityEnd || judgment->time >= *lastActivityEnd)) {
            tried = judged(judgment->time, judgment->next);
            if (auto result = environment(*tried))
                return result;
        }
        if (returnActivity) {
            if (const auto frame = returnFrame(*returnActivity, exclusions, frames)) {
                if (auto result = environment(activity(frame->id)))
                    return result;
            }
        }
        const auto source = spanSource(judgment, spans, exclusions, frames);
        if (source && source != tried)
            return environment(*source);
        return {};
    }

    // The frame of the return activity: the latest activity frame of the app its label names;
    // else the nearest frame of that app in the 120 s on either side; else the latest frame of
    // the app the label names or the app with most frames.
    static std::optional<Frame> returnFrame(
        const ReturnActivity& returnActivity, std::span<const Exclusion> exclusions, const FrameLoader& frames);

    // The dominant frame of the first span (in the given order) that ends after the cutoff (the
    // returnable judgment's next counted judgment) and has one; else the judgment's stretch.
    static std::optional<WorkEnvironmentSource> spanSource(const std::optional<Judgment>& judgment,
        std::span<const TimeSpan> spans, std::span<const Exclusion> exclusions, const FrameLoader& frames);

    // The latest frame of the app with most frames (of equal counts, the app seen first), after
    // dropping excluded frames.
    static std::optional<Frame> dominantFrame(std::span<const Frame> frames, std::span<const Exclusion> exclusions);

    // Of the frames of the app the label names, the one nearest the span (of equally near ones
    // the later); none when the label names no app.
    static std::optional<Frame> nearestFrame(const TimeSpan& span, std::span<const Frame> frames, std::string_view label);

    // The latest frame of the app the label names, or else of the app with most frames.
    static std::optional<Frame> creditedFrame(std::span<const Frame> frames, std::string_view label);

    // One entry per app of the frames, in order of first appearance.
    static std::vector<ActivityAppMatch::App> apps(std::span<const Frame> frames);

    static bool isExcluded(const Frame& frame, std::span<const Exclusion> exclusions);

private:
    explicit WorkEnvironmentSource(Value value)
        : value_(value)
    {
    }

    Value value_;
};

} // namespace quorvel

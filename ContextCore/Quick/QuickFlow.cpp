#include "ContextCore/Quick/QuickFlow.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "ContextCore/Database/JsonItems.hpp"
#include "ContextCore/Quick/QuickTrigger.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

constexpr double minimumAge = 1; // a frame must be at least this much older than the screen
constexpr double runGap = 120; // frames this far apart start a new run
constexpr double judgmentLead = 11; // a judgment this long before a run's start still belongs to it
constexpr std::string_view noContextLabel = "other";
constexpr std::string_view unknownApp = "unknown";

struct Run {
    std::optional<std::string> app;
    std::optional<std::string> host;
    std::optional<std::string> title;
    Date start;
    Date end;
};

std::vector<Run> runs(Date until, std::span<const QuickFlow::Frame> frames)
{
    std::vector<QuickFlow::Frame> recent;
    std::ranges::copy_if(frames, std::back_inserter(recent), [&](const QuickFlow::Frame& frame) {
        return until.adding(-QuickFlow::window) <= frame.time && frame.time < until.adding(-minimumAge);
    });
    std::ranges::stable_sort(recent, {}, &QuickFlow::Frame::time);

    std::vector<Run> result;
    for (QuickFlow::Frame& frame : recent) {
        if (!result.empty()) {
            Run& last = result.back();
            if (QuickTrigger::isSameText(last.app, frame.app) && QuickTrigger::isSameText(last.host, frame.host)
                && QuickTrigger::isSameText(last.title, frame.title) && frame.time.secondsSince(last.end) < runGap) {
                last.end = frame.time;
                continue;
            }
        }
        result.push_back(
            { std::move(frame.app), std::move(frame.host), std::move(frame.title), frame.time, frame.time });
    }
    return result;
}

// The latest judgment made during the run (or just before it); the earlier one wins a tie.
const QuickFlow::Judgment* judgmentOf(const Run& run, std::span<const QuickFlow::Judgment> judgments)
{
    const QuickFlow::Judgment* latest = nullptr;
    for (const QuickFlow::Judgment& judgment : judgments) {
        if (judgment.time < run.start.adding(-judgmentLead) || run.end < judgment.time)
            continue;
        if (!latest || latest->time < judgment.time)
            latest = &judgment;
    }
    return latest;
}

template <typename Item> std::string lines(const std::vector<Item>& items)
{
    if (items.empty())
        return "none";
    std::string text = items.front().line();
    for (const Item& item : std::span(items).subspan(1))
        text += "\n" + item.line();
    return text;
}

void setIfPresent(Json& object, const char* key, const std::optional<std::string>& value)
{
    if (value)
        object[key] = *value;
}

} // namespace

std::string QuickFlow::Move::line() const
{
    std::string text = "- " + start + "~" + end + " " + app;
    if (host)
        text += " " + *host;
    if (title)
        text += " \"" + *title + "\"";
    if (context)
        text += " \u2192 judged then: \"" + *context + "\"";
    return text;
}

Json QuickFlow::Move::json() const
{
    Json object { { "start", start }, { "end", end }, { "app", app } };
    setIfPresent(object, "host", host);
    setIfPresent(object, "title", title);
    setIfPresent(object, "context", context);
    return object;
}

QuickFlow::Move QuickFlow::Move::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return { reader.string("start"), reader.string("end"), reader.string("app"), reader.optionalString("host"),
        reader.optionalString("title"), reader.optionalString("context") };
}

std::string QuickFlow::Activity::line() const
{
    return "- " + start + "~" + end + " " + app + ": " + text;
}

Json QuickFlow::Activity::json() const
{
    return { { "start", start }, { "end", end }, { "app", app }, { "text", text } };
}

QuickFlow::Activity QuickFlow::Activity::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return { reader.string("start"), reader.string("end"), reader.string("app"), reader.string("text") };
}

QuickFlow QuickFlow::build(Date until, std::span<const Frame> frames, std::span<const Judgment> judgments,
    std::span<const RecordedActivity> recorded, const AppCalendar& calendar, double captureInterval)
{
    QuickFlow flow;
    std::vector<Run> allRuns = runs(until, frames);
    const auto kept = std::span(allRuns).last(std::min(allRuns.size(), maxMoves));
    for (const Run& run : kept) {
        std::optional<std::string> label;
        if (const Judgment* judgment = judgmentOf(run, judgments)) {
            label = judgment->context.value_or(std::string(noContextLabel));
            flow.previousContext = label;
        }
        flow.moves.push_back({
            .start = clockTime(run.start, calendar),
            .end = clockTime(run.end.adding(captureInterval), calendar),
            .app = run.app.value_or(std::string(unknownApp)),
            .host = run.host,
            .title = run.title ? shortTitle(*run.title, run.app) : std::nullopt,
            .context = std::move(label),
        });
    }

    std::vector<RecordedActivity> recent;
    std::ranges::copy_if(recorded, std::back_inserter(recent), [&](const RecordedActivity& activity) {
        return until.adding(-window) <= activity.end && activity.end <= until;
    });
    std::ranges::stable_sort(recent, {}, &RecordedActivity::start);
    for (const RecordedActivity& activity : std::span(recent).last(std::min(recent.size(), maxActivities))) {
        flow.activities.push_back(
            { clockTime(activity.start, calendar), clockTime(activity.end, calendar), activity.app, activity.text });
    }
    return flow;
}

std::string QuickFlow::clockTime(Date date, const AppCalendar& calendar)
{
    const DateComponents components = calendar.components(date);
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", components.hour, components.minute, components.second);
    return text;
}

std::optional<std::string> QuickFlow::shortTitle(std::string_view title, const std::optional<std::string>& app)
{
    if (title.empty() || (app && QuickTrigger::isSameText(std::string(title), app)))
        return std::nullopt;
    return graphemePrefix(title, maxTitleLength);
}

std::string QuickFlow::promptText() const
{
    return "Previous context: " + (previousContext ? "\"" + *previousContext + "\"" : std::string("none"))
        + "\n\nRecent flow (oldest first, up to just before the screen to judge):\n" + lines(moves)
        + "\n\nRecent activities (already recorded ones, oldest first):\n" + lines(activities);
}

Json QuickFlow::json() const
{
    Json object { { "moves", JsonItems::array(moves) }, { "activities", JsonItems::array(activities) } };
    setIfPresent(object, "previousContext", previousContext);
    return object;
}

QuickFlow QuickFlow::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return { reader.optionalString("previousContext"), JsonItems::member<Move>(reader, "moves"),
        JsonItems::member<Activity>(reader, "activities") };
}

} // namespace quorvel

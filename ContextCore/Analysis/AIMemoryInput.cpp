#include "ContextCore/Analysis/AIMemoryInput.hpp"

#include <algorithm>
#include <cstdio>

#include "ContextCore/Analysis/AIMemory.hpp"

namespace quorvel::AIMemoryInput {

namespace {

constexpr std::size_t featureLimit = 3;

// Names with their scores, in the order they first appeared.
class Scores {
public:
    void add(const std::string& name, double score)
    {
        if (name.empty())
            return;
        const auto [entry, isNew] = scores_.try_emplace(name, 0.0);
        if (isNew)
            names_.push_back(name);
        entry->second += score;
    }

    std::vector<std::string> top(std::size_t count) const
    {
        auto ranked = rankedNames(names_, scores_);
        if (ranked.size() > count)
            ranked.resize(count);
        return ranked;
    }

private:
    std::vector<std::string> names_;
    std::map<std::string, double> scores_;
};

std::string joinedOrDash(const std::vector<std::string>& names)
{
    if (names.empty())
        return "-";
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string clock(Date time, const AppCalendar& calendar)
{
    const DateComponents parts = calendar.components(time);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", parts.hour, parts.minute);
    return text;
}

void addDistinct(StatIndex& index, const std::vector<std::string>& names, const StatContext& context)
{
    for (const std::string& name : std::set(names.begin(), names.end()))
        index[name].push_back(&context);
}

std::vector<std::string> appKeys(const std::vector<std::string>& apps)
{
    std::vector<std::string> keys;
    for (const std::string& app : apps)
        keys.push_back(AIMemory::appKey(app));
    return keys;
}

} // namespace

Features Features::scored(std::span<const std::string> judgmentApps, std::span<const std::string> judgmentSites,
    std::span<const std::string> activityApps)
{
    Scores apps;
    for (const std::string& name : judgmentApps)
        apps.add(name, 1);
    for (const std::string& name : activityApps)
        apps.add(name, 0.5);
    Scores sites;
    for (const std::string& name : judgmentSites)
        sites.add(name, 1);
    return { apps.top(featureLimit), sites.top(featureLimit) };
}

std::vector<std::string> rankedNames(std::span<const std::string> names, const std::map<std::string, double>& scores)
{
    const auto score = [&scores](const std::string& name) {
        const auto found = scores.find(name);
        return found == scores.end() ? 0.0 : found->second;
    };
    std::vector<std::string> ranked(names.begin(), names.end());
    std::ranges::stable_sort(ranked, std::ranges::greater {}, score);
    return ranked;
}

Context::Context(Date createdAt, std::string name, std::string about, bool isDetected, ContextProductivity productivity,
    std::optional<std::string> project, bool isProjectSetByUser, Features features,
    std::span<const std::optional<std::vector<std::string>>> activityClues)
    : createdAt(createdAt)
    , name(std::move(name))
    , about(std::move(about))
    , isDetected(isDetected)
    , productivity(productivity)
    , project(std::move(project))
    , isProjectSetByUser(isProjectSetByUser)
    , features(std::move(features))
{
    for (const auto& list : activityClues.first(std::min<std::size_t>(2, activityClues.size()))) {
        if (!list)
            continue;
        for (const std::string& clue : *list) {
            if (std::ranges::find(clues, clue) == clues.end())
                clues.push_back(clue);
        }
    }
    if (clues.size() > clueLimit)
        clues.resize(clueLimit);
}

std::string Context::line(const AppCalendar& calendar) const
{
    std::vector<std::string> parts;
    parts.push_back(clock(createdAt, calendar));
    parts.push_back(name + (about.empty() ? "" : " — " + about) + (isDetected ? "" : " (created by user)"));
    parts.emplace_back(rawValue(productivity));
    parts.push_back("project: " + project.value_or("none") + (isProjectSetByUser ? " (set by user)" : ""));
    parts.push_back("apps: " + joinedOrDash(features.apps));
    parts.push_back("sites: " + joinedOrDash(features.sites));
    if (!clues.empty())
        parts.push_back("clues: " + joinedOrDash(clues));
    std::string text = "- ";
    for (std::size_t index = 0; index < parts.size(); ++index)
        text += (index == 0 ? "" : " | ") + parts[index];
    return text;
}

std::string Correction::line() const
{
    return "- " + std::string(kind == Kind::project ? "project" : "productivity") + ": " + contextName
        + (about.empty() ? "" : " — " + about) + " (apps: " + joinedOrDash(features.apps)
        + ", sites: " + joinedOrDash(features.sites) + "): " + from + " → " + to;
}

std::vector<std::string> statLines(std::span<const Features> day, std::span<const StatContext> history)
{
    StatIndex siteIndex;
    StatIndex appIndex;
    for (const StatContext& context : history) {
        addDistinct(siteIndex, context.features.sites, context);
        addDistinct(appIndex, appKeys(context.features.apps), context);
    }
    std::set<std::string> daySites;
    std::set<std::string> dayApps;
    for (const Features& features : day) {
        daySites.insert(features.sites.begin(), features.sites.end());
        for (const std::string& key : appKeys(features.apps))
            dayApps.insert(key);
    }
    std::vector<std::string> lines = nameStatLines(daySites, siteIndex);
    for (std::string& line : nameStatLines(dayApps, appIndex))
        lines.push_back(std::move(line));
    if (lines.size() > Observation::statLimit)
        lines.resize(Observation::statLimit);
    return lines;
}

std::vector<std::string> nameStatLines(const std::set<std::string>& names, const StatIndex& index)
{
    std::vector<std::pair<std::string, std::size_t>> shared;
    for (const std::string& name : names) {
        const auto found = index.find(name);
        if (found != index.end() && found->second.size() >= 2)
            shared.emplace_back(name, found->second.size());
    }
    std::ranges::sort(shared, [](const auto& first, const auto& second) {
        return first.second != second.second ? first.second > second.second : first.first < second.first;
    });
    std::vector<std::string> lines;
    for (const auto& [name, count] : shared)
        lines.push_back(statLine(name, index.at(name)));
    return lines;
}

std::string statLine(const std::string& name, std::span<const StatContext* const> contexts)
{
    const auto unproductive = std::ranges::count_if(contexts,
        [](const StatContext* context) { return context->productivity == ContextProductivity::unproductive; });
    const auto productive = static_cast<std::ptrdiff_t>(contexts.size()) - unproductive;

    std::vector<std::string> projects;
    std::map<std::string, double> counts;
    for (const StatContext* context : contexts) {
        const std::string project = context->project.value_or("none");
        if (project.empty())
            continue;
        if (counts[project]++ == 0)
            projects.push_back(project);
    }
    std::string projectText;
    for (const std::string& project : rankedNames(projects, counts))
        projectText += (projectText.empty() ? "" : ", ") + project + " "
            + std::to_string(static_cast<long long>(counts[project]));

    return "- " + name + ": " + std::to_string(contexts.size()) + " contexts so far (productive "
        + std::to_string(productive) + ", unproductive " + std::to_string(unproductive) + "). projects: " + projectText
        + ".";
}

} // namespace quorvel::AIMemoryInput

namespace quorvel::AIMemoryDays {

std::vector<Date> pending(std::optional<Date> lastReflected, Date now, const AppCalendar& calendar)
{
    constexpr int reflectedDays = 7;
    constexpr double settleTime = 3600; // a day is due an hour after it ended
    std::vector<Date> days;
    try {
        const Date today = calendar.startOfDay(now);
        const Date earliest = calendar.adding(AppCalendar::Component::day, -reflectedDays, today);
        Date day = earliest;
        if (lastReflected) {
            try {
                day = std::max(
                    calendar.adding(AppCalendar::Component::day, 1, calendar.startOfDay(*lastReflected)), earliest);
            } catch (const CalendarError&) {
            }
        }
        while (day < today) {
            const Date end = calendar.adding(AppCalendar::Component::day, 1, day);
            if (now.secondsSince(end) < settleTime)
                break;
            days.push_back(day);
            day = end;
        }
    } catch (const CalendarError&) {
        // A date the calendar cannot work with: what was collected stands.
    }
    return days;
}

} // namespace quorvel::AIMemoryDays

#include "QuorvelMCP/ContextTools.hpp"

#include "ContextCore/Day/DayText.hpp"
#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Day/DayTreemap.hpp"
#include "ContextCore/Day/DayUsage.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/ResultText.hpp"
#include "QuorvelMCP/ToolArguments.hpp"

#include <algorithm>
#include <map>

// get_day_stats: the figures of the statistics page for one day, each rounded once to minutes.

namespace quorvel {

DayStats ContextTools::dayStats(const Json& arguments) const
{
    using ResultText::minutes;
    const auto calendar = ResultText::checkCalendar();
    const Date now = environment_.now();
    const Date today = calendar.startOfDay(now);
    const Date day = ToolArguments::dayArgument(arguments, "date", calendar, today).value_or(today);
    const Date next = ToolArguments::nextDay(day, calendar);

    const auto store = this->store();
    const DaySnapshot snapshot = store->loadDay(day, next);
    std::map<std::int64_t, std::string> projectNames;
    for (const auto& project : store->projects())
        projectNames.emplace(project.id, project.name);
    const auto projectName = [&](std::optional<std::int64_t> id) -> std::optional<std::string> {
        const auto found = id ? projectNames.find(*id) : projectNames.end();
        return found == projectNames.end() ? std::nullopt : std::optional(found->second);
    };

    const DayUsage usage(snapshot, day, next, calendar);
    std::vector<DayTreemap::Entry> entries;
    for (const auto id : usage.contextIDs) {
        const auto context = snapshot.contexts.find(id);
        if (context == snapshot.contexts.end())
            continue;
        const auto seconds = usage.contextSeconds.find(id);
        entries.push_back({ id, context->second.name, context->second.productivity == ContextProductivity::unproductive,
            context->second.projectID, seconds == usage.contextSeconds.end() ? 0 : seconds->second, std::nullopt });
    }

    DayStats stats;
    stats.date = DayText::dayKey(day, calendar);
    stats.budget = environment_.productiveBudget();
    double recorded = 0;
    for (const auto& interval : usage.recorded)
        recorded += interval.duration();
    stats.recordedMinutes = minutes(recorded);

    const auto split = DayTotal::split(
        usage.hours, usage.workSpans, usage.recorded, snapshot.openCounts, stats.budget, day, next, now);
    stats.day = { minutes(split.productive), minutes(split.overBudget), minutes(split.unproductive),
        minutes(split.other), split.remaining ? std::optional(minutes(*split.remaining)) : std::nullopt };

    for (const auto& hour : usage.hours)
        if (hour.productive > 0 || hour.unproductive > 0)
            stats.hours.push_back({ hour.hour, minutes(hour.productive), minutes(hour.unproductive) });

    for (const auto& group : DayTreemap::groups(entries)) {
        if (const auto name = projectName(group.key.projectID()))
            stats.projects.push_back({ *name, minutes(group.seconds()) });
    }

    std::vector<DayTreemap::Entry> sorted;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(sorted),
        [](const DayTreemap::Entry& entry) { return entry.seconds > 0; });
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const DayTreemap::Entry& first, const DayTreemap::Entry& second) { return first.seconds > second.seconds; });
    for (const auto& entry : sorted)
        stats.contexts.push_back({ *entry.contextID, entry.name, entry.isUnproductive ? "unproductive" : "productive",
            projectName(entry.projectID), minutes(entry.seconds) });

    stats.unassignedMinutes = minutes(usage.unassignedSeconds);
    return stats;
}

} // namespace quorvel

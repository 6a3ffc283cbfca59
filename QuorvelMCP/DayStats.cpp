#include "QuorvelMCP/DayStats.hpp"

#include "QuorvelMCP/ResultText.hpp"

namespace quorvel {

Json DayStats::Day::json() const
{
    Json result { { "productive_minutes", productiveMinutes }, { "over_budget_minutes", overBudgetMinutes },
        { "unproductive_minutes", unproductiveMinutes }, { "other_minutes", otherMinutes } };
    if (remainingMinutes)
        result["remaining_minutes"] = *remainingMinutes;
    return result;
}

Json DayStats::Hour::json() const
{
    return { { "hour", hour }, { "productive_minutes", productiveMinutes },
        { "unproductive_minutes", unproductiveMinutes } };
}

Json DayStats::Project::json() const
{
    return { { "name", name }, { "minutes", minutes } };
}

Json DayStats::Context::json() const
{
    Json result { { "id", id }, { "name", name }, { "productivity", productivity }, { "minutes", minutes } };
    if (project)
        result["project"] = *project;
    return result;
}

Json DayStats::json() const
{
    return { { "date", date }, { "budget", budget }, { "recorded_minutes", recordedMinutes }, { "day", day.json() },
        { "hours", ResultText::array(hours) }, { "projects", ResultText::array(projects) },
        { "contexts", ResultText::array(contexts) }, { "unassigned_minutes", unassignedMinutes } };
}

} // namespace quorvel

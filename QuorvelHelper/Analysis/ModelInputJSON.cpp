#include "QuorvelHelper/Analysis/ModelInputJSON.hpp"

#include <cstdio>
#include <set>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Json.hpp"
#include "QuorvelHelper/Analysis/ConsolidateContextView.hpp"
#include "QuorvelHelper/Analysis/LinkActivityView.hpp"
#include "QuorvelHelper/Analysis/LinkContextView.hpp"
#include "QuorvelHelper/Analysis/MemoryProjectView.hpp"
#include "QuorvelHelper/Analysis/ProjectView.hpp"
#include "QuorvelHelper/Analysis/SplitInput.hpp"

namespace quorvel {
namespace {

OrderedJson object(const LinkContextView& view)
{
    return {
        { "id", view.id },
        { "productivity", view.productivity },
        { "name", view.name },
        { "about", view.about },
        { "status", view.status },
        { "latest", view.latest },
        { "clues", view.clues },
        { "recent_activities", view.recent },
        { "last_active", view.lastActive },
        { "project", view.project },
        { "project_fixed", view.projectFixed },
        { "user_created", view.userCreated },
    };
}

OrderedJson object(const LinkActivityView& view)
{
    return {
        { "activity_id", view.activityID },
        { "start", view.start },
        { "end", view.end },
        { "app", view.app },
        { "text", view.text },
        { "clues", view.clues },
        { "fixed_context_id", view.fixedContextID },
    };
}

OrderedJson object(const ConsolidateContextView& view)
{
    OrderedJson json {
        { "id", view.id },
        { "productivity", view.productivity },
        { "productivity_fixed", view.productivityFixed },
        { "name", view.name },
        { "name_fixed", view.nameFixed },
        { "about", view.about },
        { "compare_only", view.compareOnly },
        { "activities", view.activities },
    };
    if (view.judgments)
        json["judgments"] = *view.judgments;
    json["project"] = view.project;
    json["project_fixed"] = view.projectFixed;
    json["can_close"] = view.canClose;
    if (view.latest)
        json["latest"] = *view.latest;
    return json;
}

OrderedJson object(const ProjectView& view)
{
    return {
        { "id", view.id },
        { "name", view.name },
        { "about", view.about },
        { "contexts", view.contexts },
        { "clues", view.clues },
    };
}

OrderedJson object(const MemoryProjectView& view)
{
    return { { "name", view.name }, { "about", view.about } };
}

OrderedJson object(const SplitInput& input)
{
    OrderedJson session = nullptr;
    if (input.currentSession)
        session = { { "name", input.currentSession->name },
            { "recent_activities", input.currentSession->recentActivities } };
    OrderedJson activities = OrderedJson::array();
    for (const auto& activity : input.newActivities)
        activities.push_back(
            { { "activity_id", activity.activityID }, { "start", activity.start }, { "text", activity.text } });
    return {
        { "context_id", input.contextID },
        { "context_name", input.contextName },
        { "current_session", std::move(session) },
        { "must_start_new", input.mustStartNew },
        { "new_activities", std::move(activities) },
    };
}

template <class View> std::string arrayText(std::span<const View> views)
{
    try {
        OrderedJson array = OrderedJson::array();
        for (const View& view : views)
            array.push_back(object(view));
        return orderedJson(array, JsonStyle::pretty);
    } catch (const std::exception&) {
        return "[]";
    }
}

} // namespace

std::string modelInputJSON(std::span<const LinkContextView> views) { return arrayText(views); }
std::string modelInputJSON(std::span<const LinkActivityView> views) { return arrayText(views); }
std::string modelInputJSON(std::span<const ConsolidateContextView> views) { return arrayText(views); }
std::string modelInputJSON(std::span<const ProjectView> views) { return arrayText(views); }
std::string modelInputJSON(std::span<const MemoryProjectView> views) { return arrayText(views); }
std::string modelInputJSON(std::span<const SplitInput> views) { return arrayText(views); }

std::string linkTimeText(Date date, const AppCalendar& calendar)
{
    const auto parts = calendar.components(date);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", parts.month, parts.day, parts.hour, parts.minute);
    return text;
}

std::string linesOrNone(std::span<const std::string> lines)
{
    if (lines.empty())
        return "none";
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

std::vector<std::string> uniqued(std::span<const std::string> texts)
{
    std::set<std::string, std::less<>> seen;
    std::vector<std::string> result;
    for (const std::string& text : texts)
        if (seen.insert(text).second)
            result.push_back(text);
    return result;
}

} // namespace quorvel

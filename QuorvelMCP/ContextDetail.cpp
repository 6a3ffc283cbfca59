#include "QuorvelMCP/ContextDetail.hpp"

#include "QuorvelMCP/ResultText.hpp"

namespace quorvel {

Json AppSiteItem::json() const
{
    return { { "name", name }, { "kind", kind }, { "minutes", minutes } };
}

Json WindowTitleItem::json() const
{
    return { { "title", title }, { "minutes", minutes } };
}

Json ActivityItem::json() const
{
    Json result { { "id", id }, { "start_at", startAt }, { "end_at", endAt }, { "text", text },
        { "apps_sites", ResultText::array(appsSites) }, { "window_titles", ResultText::array(windowTitles) } };
    if (contextId)
        result["context_id"] = *contextId;
    if (sessionId)
        result["session_id"] = *sessionId;
    if (app)
        result["app"] = *app;
    return result;
}

Json SessionDetail::json() const
{
    Json result { { "id", id }, { "name", name }, { "start_at", startAt }, { "end_at", endAt },
        { "spent_minutes", spentMinutes }, { "apps_sites", ResultText::array(appsSites) } };
    if (flag)
        result["flag"] = flag->json();
    return result;
}

Json ContextDetail::json() const
{
    Json result { { "context", context.json() }, { "date", date }, { "spent_minutes", spentMinutes },
        { "sessions", ResultText::array(sessions) }, { "activities", ResultText::array(activities) },
        { "apps_sites", ResultText::array(appsSites) } };
    if (flag)
        result["flag"] = flag->json();
    return result;
}

Json ActivityList::json() const
{
    return { { "date", date }, { "activities", ResultText::array(activities) }, { "total", total } };
}

} // namespace quorvel

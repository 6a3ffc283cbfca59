#include "QuorvelMCP/ContextResults.hpp"

#include "QuorvelMCP/ResultText.hpp"

namespace quorvel {

Json ContextItem::json() const
{
    Json result { { "id", id }, { "name", name }, { "about", about }, { "doing", doing }, { "status", status },
        { "productivity", productivity }, { "issue_keys", issueKeys }, { "is_current", isCurrent },
        { "is_pinned", isPinned }, { "created_at", createdAt }, { "last_activity_at", lastActivityAt } };
    if (project)
        result["project"] = *project;
    return result;
}

Json ContextList::json() const
{
    return { { "contexts", ResultText::array(contexts) } };
}

Json DeletedContext::json() const
{
    return { { "id", id }, { "name", name }, { "deleted", deleted } };
}

Json ProjectList::Project::json() const
{
    return { { "name", name }, { "about", about } };
}

Json ProjectList::json() const
{
    return { { "projects", ResultText::array(projects) } };
}

} // namespace quorvel

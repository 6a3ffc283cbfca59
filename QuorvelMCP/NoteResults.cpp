#include "QuorvelMCP/NoteResults.hpp"

#include "QuorvelMCP/ResultText.hpp"

namespace quorvel {

Json NoteItem::json() const
{
    Json result { { "id", id }, { "context_id", contextId }, { "text", text }, { "author", author },
        { "created_at", createdAt } };
    if (agent)
        result["agent"] = *agent;
    return result;
}

Json NoteList::json() const
{
    return { { "context_id", contextId }, { "notes", ResultText::array(notes) }, { "total", total } };
}

Json DeletedNote::json() const
{
    return { { "id", id }, { "context_id", contextId }, { "deleted", deleted } };
}

} // namespace quorvel

#include "QuorvelMCP/ContextTools.hpp"

#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/ResultText.hpp"
#include "QuorvelMCP/ToolArguments.hpp"
#include "QuorvelMCP/ToolError.hpp"

// flag_context, unflag_context, flag_session and unflag_session: the user's marks of what the
// models got wrong. The flag tools report the flag as stored after writing, never their input.

namespace quorvel {
namespace {

SessionRecord sessionTarget(const Json& arguments, ContextStore& store)
{
    const auto id = ToolArguments::requiredIntegerArgument(arguments, "session_id");
    const auto sessions = store.sessions(std::set<std::int64_t> { id });
    const auto found = sessions.find(id);
    if (found == sessions.end())
        throw ToolError("Session " + std::to_string(id) + " was not found.");
    return found->second;
}

} // namespace

ContextFlagResult ContextTools::flagContext(const Json& arguments) const
{
    const auto calendar = ResultText::checkCalendar();
    const auto reason = ToolArguments::textArgument(arguments, "reason").value_or("");
    const auto store = this->store();
    const auto [record, day] = detailTarget(arguments, *store, calendar);
    const Date next = ToolArguments::nextDay(day, calendar);
    store->flagContext(record.id, reason, DateInterval { day, next }, environment_.now());
    const auto flag = store->contextFlag(record.id);
    if (!flag)
        throw ToolError("Could not flag context " + std::to_string(record.id) + ".");
    return { record.id, flag->reason, ResultText::dateTime(flag->flaggedAt, calendar) };
}

ContextUnflagResult ContextTools::unflagContext(const Json& arguments) const
{
    const auto store = this->store();
    const auto record = resolvedRecord(ToolArguments::requiredIntegerArgument(arguments, "context_id"), *store);
    store->unflagContext(record.id);
    return { record.id, false };
}

SessionFlagResult ContextTools::flagSession(const Json& arguments) const
{
    const auto reason = ToolArguments::textArgument(arguments, "reason").value_or("");
    const auto store = this->store();
    const auto session = sessionTarget(arguments, *store);
    store->flagSession(session.id, session.contextID, session.start, reason, environment_.now());
    const auto flags = store->sessionFlags(std::set<std::int64_t> { session.id });
    const auto flag = flags.find(session.id);
    if (flag == flags.end())
        throw ToolError("Could not flag session " + std::to_string(session.id) + ".");
    return { session.id, session.contextID, flag->second.reason,
        ResultText::dateTime(flag->second.flaggedAt, ResultText::checkCalendar()) };
}

SessionUnflagResult ContextTools::unflagSession(const Json& arguments) const
{
    const auto store = this->store();
    const auto session = sessionTarget(arguments, *store);
    store->unflagSession(session.id);
    return { session.id, false };
}

} // namespace quorvel

#include "QuorvelMCP/ContextTools.hpp"

#include "Foundation/RawValue.hpp"

#include <initializer_list>

namespace quorvel {
namespace {

// The behaviour hints of the MCP standard; an absent hint is left out.
struct Hints {
    std::optional<bool> readOnly;
    std::optional<bool> destructive;
    std::optional<bool> idempotent;
    bool openWorld = false;
};

Json property(Json type, std::string_view description)
{
    return { { "type", std::move(type) }, { "description", description } };
}

Json choiceProperty(std::initializer_list<std::string_view> choices, std::string_view description)
{
    Json result = property("string", description);
    result["enum"] = Json::array();
    for (const auto choice : choices)
        result["enum"].push_back(choice);
    return result;
}

Json integerProperty(std::int64_t minimum, std::optional<std::int64_t> maximum, std::string_view description)
{
    Json result = property("integer", description);
    result["minimum"] = minimum;
    if (maximum)
        result["maximum"] = *maximum;
    return result;
}

Json tool(std::string_view name, std::string_view description, Json::object_t properties,
    std::vector<std::string> required, Hints hints)
{
    Json schema { { "type", "object" }, { "properties", std::move(properties) } };
    if (!required.empty())
        schema["required"] = std::move(required);
    Json annotations = Json::object();
    if (hints.readOnly)
        annotations["readOnlyHint"] = *hints.readOnly;
    if (hints.destructive)
        annotations["destructiveHint"] = *hints.destructive;
    if (hints.idempotent)
        annotations["idempotentHint"] = *hints.idempotent;
    annotations["openWorldHint"] = hints.openWorld;
    return { { "name", name }, { "description", description }, { "inputSchema", std::move(schema) },
        { "annotations", std::move(annotations) } };
}

} // namespace

std::optional<MCPTool> ContextTools::toolIndex(std::string_view name)
{
    return fromRawValue<MCPTool>(name);
}

const Json& ContextTools::toolList()
{
    static const Json list = [] {
        const Json contextID = property("integer", "Context ID");
        const Json noteID = property("integer", "Note ID");
        const Json sessionID = property("integer", "Session ID");
        const Json reason = property("string",
            "What the AI got wrong, as the user said it. One line of up to 200 characters; longer text is cut. "
            "Empty if omitted.");
        return Json::array({
            tool("list_contexts",
                "Finds contexts. By default it returns open productive contexts. Before you start work, pass status "
                "all to also see closed contexts when looking for a context for the same work. To see the contexts "
                "worked on during a day or period, pass from and to to get only the contexts active in that period.",
                { { "status",
                      choiceProperty({ "open", "closed", "all" },
                          "Context status. Defaults to open, or to all when from or to is passed.") },
                    { "productivity",
                        choiceProperty(
                            { "productive", "unproductive", "all" }, "Productivity. Defaults to productive.") },
                    { "query",
                        property("string", "Text in the name or about. Also use it to search by issue number.") },
                    { "from",
                        property("string",
                            "First day of the period. A date in this computer's time zone (YYYY-MM-DD), today or "
                            "earlier. If passed, only the contexts active in that period are returned. For a single "
                            "day, pass the same date to to. Omit it to start from the beginning.") },
                    { "to",
                        property("string",
                            "Last day of the period (inclusive). A date in this computer's time zone (YYYY-MM-DD), "
                            "today or earlier. Omit it to end today.") },
                    { "limit", integerProperty(1, 200, "Maximum count. Defaults to 50.") } },
                {}, { true, std::nullopt, std::nullopt, false }),
            tool("list_projects",
                "Returns the names and descriptions of the projects that can be assigned to contexts, in the order the "
                "user set.",
                {}, {}, { true, std::nullopt, std::nullopt, false }),
            tool("get_day_stats",
                "For looking back on a day, returns the time spent that day, the same as Quorvel's Stats screen. day "
                "is the split of the day, hours is the time spent per hour, and contexts and projects are the time "
                "spent per context and per project. Times are rounded minutes, so less than 30 seconds is 0. "
                "day.productive_minutes is productive time excluding time over budget (over_budget_minutes).",
                { { "date",
                    property("string",
                        "A date in this computer's time zone (YYYY-MM-DD). Must be today or earlier. Defaults to "
                        "today.") } },
                {}, { true, std::nullopt, std::nullopt, false }),
            tool("get_context",
                "Returns one context's detail for a day, the same as the context detail in Quorvel's main window: the "
                "context, its flag, the time spent that day, its sessions, its activities with their apps, sites, and "
                "window titles, and its apps and sites. Use it to see what was done in a context. Times are rounded "
                "minutes, and spent_minutes includes time not analyzed yet.",
                { { "context_id", contextID },
                    { "date",
                        property("string",
                            "A date in this computer's time zone (YYYY-MM-DD), today or earlier. Defaults to the day "
                            "of the context's last activity.") } },
                { "context_id" }, { true, std::nullopt, std::nullopt, false }),
            tool("list_activities",
                "Returns a day's activities in time order, including activities that belong to no context. Each "
                "activity has what was done, its context and session, its apps and sites, and up to 5 window titles. "
                "Use it to see what was done during a day. A day can have hundreds of activities, so they come in "
                "pages: total is the day's number of activities, and to get the next page, call again with offset "
                "increased by limit.",
                { { "date",
                      property("string",
                          "A date in this computer's time zone (YYYY-MM-DD). Must be today or earlier. Defaults to "
                          "today.") },
                    { "limit", integerProperty(1, 200, "Maximum count. Defaults to 100.") },
                    { "offset",
                        integerProperty(0, std::nullopt,
                            "Number of activities to skip from the start of the day. Defaults to 0.") } },
                {}, { true, std::nullopt, std::nullopt, false }),
            tool("start_context",
                "Opens a new context. Always creates a new one, even if a context with the same name exists. It is the "
                "same as a context the user added directly; it does not change the current context or show the nudge "
                "window.",
                { { "name", property("string", "Context name. Include the issue number if there is one.") },
                    { "about", property("string", "What the work is. Empty if omitted.") },
                    { "project",
                        property(Json::array({ "string", "null" }),
                            "Project name. null for work with no project. Pass it only when the working repository or "
                            "the request makes it certain. Find names with list_projects. If omitted, Quorvel's AI "
                            "decides it later.") },
                    { "productivity",
                        choiceProperty({ "productive", "unproductive" },
                            "productive for work the user gave you, unproductive for a distraction unrelated to work. "
                            "Defaults to productive.") },
                    { "pinned",
                        property("boolean",
                            "Whether to pin the context so it does not close as time passes. true for work you will "
                            "close yourself when done, false for something quick. Defaults to true for productive "
                            "contexts and false for unproductive ones.") } },
                { "name" }, { std::nullopt, false, false, false }),
            tool("reopen_context",
                "Reopens a context. It is the same as the user reopening it. An already open context stays open.",
                { { "context_id", contextID },
                    { "pinned",
                        property("boolean",
                            "Whether to pin the context so it does not close as time passes. true for work you will "
                            "close yourself when done, false for something quick. Defaults to true for productive "
                            "contexts and false for unproductive ones. An already pinned context stays pinned.") } },
                { "context_id" }, { std::nullopt, false, true, false }),
            tool("update_context",
                "Changes only the values passed. To record progress, pass only doing. To open or close a context, use "
                "reopen_context and close_context.",
                { { "context_id", contextID },
                    { "name",
                        property("string",
                            "Context name. Treated like a name the user changed, so the AI does not change it.") },
                    { "about", property("string", "What the work is. Later analysis may change it.") },
                    { "project",
                        property(Json::array({ "string", "null" }),
                            "Project name. null for work with no project. Pass it only when the working repository or "
                            "the request makes it certain. Find names with list_projects. Treated like the user's "
                            "choice, so the AI does not change it.") },
                    { "productivity",
                        choiceProperty({ "productive", "unproductive" },
                            "productive for work the user gave you, unproductive for a distraction unrelated to work. "
                            "Treated like a user correction and used as evidence by the AI, so pass it only when "
                            "certain.") },
                    { "pinned",
                        property("boolean",
                            "Whether to pin the context so it does not close as time passes. true for work you will "
                            "close yourself when done, false for something quick. You cannot pass true for a closed "
                            "context.") },
                    { "doing",
                        property("string",
                            "What you are doing. E.g. Opened PR #88, waiting for review. An empty string clears it. "
                            "Later analysis may change it.") } },
                { "context_id" }, { std::nullopt, false, true, false }),
            tool("close_context",
                "Closes a context. It is the same as the user closing it directly, so it is unpinned. A productive "
                "context does not reopen automatically from activity on the same work, while an unproductive context "
                "can reopen. Call it only when the work is done (e.g. PR merged).",
                { { "context_id", contextID } }, { "context_id" }, { std::nullopt, false, true, false }),
            tool("delete_context",
                "Deletes a context with its activities and sessions. This cannot be undone. Call it only when the user "
                "clearly asked you to delete it. If the work is done, use close_context.",
                { { "context_id", contextID } }, { "context_id" }, { std::nullopt, true, false, false }),
            tool("add_context_note",
                "Leaves a note on a context. Call it only when the user asks you to leave one in the conversation or "
                "instructions, and do not leave notes on your own judgment. Notes pile up with each call and Quorvel's "
                "analysis does not change them. Write the one line of what you are doing now in update_context's "
                "doing. It does not open or close the context, and you can leave notes on closed contexts too.",
                { { "context_id", contextID },
                    { "text",
                        property("string",
                            "The text to leave. It can have several lines, and leading and trailing whitespace is "
                            "removed. Up to 10,000 characters.") } },
                { "context_id", "text" }, { std::nullopt, false, false, false }),
            tool("list_context_notes",
                "Returns the notes left on a context in the order they were left. It includes both notes the user "
                "wrote in the app and notes agents left. Read them first when you continue earlier work. total is the "
                "context's total number of notes.",
                { { "context_id", contextID },
                    { "limit",
                        integerProperty(1, 200,
                            "Maximum count. Defaults to 50. If there are more notes, only this many are returned, "
                            "starting from the most recent.") } },
                { "context_id" }, { true, std::nullopt, std::nullopt, false }),
            tool("update_context_note",
                "Changes the text of a note. It works on both notes the user wrote in the app and notes agents left, "
                "and who left the note and when stay the same. Call it only when the user asks you to in the "
                "conversation or instructions, and do not call it on your own judgment. Find note IDs with "
                "list_context_notes.",
                { { "note_id", noteID },
                    { "text",
                        property("string",
                            "The new text. It can have several lines, and leading and trailing whitespace is removed. "
                            "Up to 10,000 characters.") } },
                { "note_id", "text" }, { std::nullopt, false, true, false }),
            tool("delete_context_note",
                "Deletes a note. This cannot be undone. It works on both notes the user wrote in the app and notes "
                "agents left. Call it only when the user asks you to in the conversation or instructions, and do not "
                "call it on your own judgment. Find note IDs with list_context_notes.",
                { { "note_id", noteID } }, { "note_id" }, { std::nullopt, true, false, false }),
            tool("flag_context",
                "Flags a context that Quorvel's AI grouped wrong, the same as the user flagging it in the app. Later "
                "analysis uses the flag and its reason as evidence. If the context is already flagged, only the reason "
                "changes. Call it only when the user asks you to in the conversation or instructions, and do not call "
                "it on your own judgment. ",
                { { "context_id", contextID }, { "reason", reason },
                    { "date",
                        property("string",
                            "The day whose sessions and activities are kept with the flag, as a date in this "
                            "computer's time zone (YYYY-MM-DD), today or earlier. Defaults to the day of the "
                            "context's last activity.") } },
                { "context_id" }, { std::nullopt, false, true, false }),
            tool("unflag_context",
                "Removes a context's flag, the same as the user removing it in the app. A removed flag cannot be "
                "restored. Call it only when the user asks you to in the conversation or instructions, and do not call "
                "it on your own judgment. ",
                { { "context_id", contextID } }, { "context_id" }, { std::nullopt, true, true, false }),
            tool("flag_session",
                "Flags a session that Quorvel's AI split wrong, the same as the user flagging it in the app. Later "
                "analysis uses the flag and its reason as evidence. If the session is already flagged, only the reason "
                "changes. Call it only when the user asks you to in the conversation or instructions, and do not call "
                "it on your own judgment. Find session IDs with get_context or list_activities.",
                { { "session_id", sessionID }, { "reason", reason } }, { "session_id" },
                { std::nullopt, false, true, false }),
            tool("unflag_session",
                "Removes a session's flag, the same as the user removing it in the app. A removed flag cannot be "
                "restored. Call it only when the user asks you to in the conversation or instructions, and do not call "
                "it on your own judgment. ",
                { { "session_id", sessionID } }, { "session_id" }, { std::nullopt, true, true, false }),
            tool("get_flow_mode",
                "Returns Quorvel's flow mode, the same as the main window and menu bar show. While flow mode is on, "
                "Quorvel helps the user keep to their work, for example with the nudge window. state is on, break, or "
                "off. ends_at is when scheduled flow mode ends today, break_ends_at is when the break ends, and "
                "next_start is when scheduled flow mode starts next; each is present only when it applies. While "
                "recording is off, the app hides flow mode and set_flow_mode fails.",
                {}, {}, { true, std::nullopt, std::nullopt, false }),
            tool("set_flow_mode",
                "Turns flow mode on or off, the same as the user doing it from the main window or menu bar. Call it "
                "only when the user asks you to in the conversation or instructions, and do not call it on your own "
                "judgment. It fails while recording is off. Returns the flow mode after the change.",
                { { "on",
                    property("boolean", "true to turn flow mode on, false to turn it off. Off also ends a break.") } },
                { "on" }, { std::nullopt, false, true, false }),
        });
    }();
    return list;
}

} // namespace quorvel

#include "ContextCore/Sync/Registration+Schema.hpp"

#include <initializer_list>

namespace quorvel::Registration {

namespace {

// "<prefix> VALUES ('<kind>', <expression>);"
std::string enqueue(std::string_view kind, std::string_view expression)
{
    return std::string(enqueuePrefix) + " VALUES ('" + std::string(kind) + "', " + std::string(expression) + ");";
}

// Queues nothing when the expression is NULL.
std::string enqueueWhenNotNull(std::string_view kind, std::string_view expression)
{
    const std::string value(expression);
    return std::string(enqueuePrefix) + " SELECT '" + std::string(kind) + "', " + value + " WHERE " + value
        + " IS NOT NULL;";
}

// "AFTER UPDATE OF a, b ON <table>", the event of an update trigger.
std::string afterUpdateOf(std::initializer_list<std::string_view> columns, std::string_view table)
{
    std::string list;
    for (const auto column : columns) {
        if (!list.empty())
            list += ", ";
        list += column;
    }
    return "AFTER UPDATE OF " + list + " ON " + std::string(table);
}

// "NEW.a IS NOT OLD.a OR NEW.b IS NOT OLD.b": true only when one of the columns really
// changed; IS NOT treats NULL to NULL as no change and NULL to a value as a change.
std::string anyChanged(std::initializer_list<std::string_view> columns)
{
    std::string text;
    for (const auto column : columns) {
        if (!text.empty())
            text += " OR ";
        text += "NEW." + std::string(column) + " IS NOT OLD." + std::string(column);
    }
    return text;
}

// An update trigger that fires only for real changes of its columns.
std::string updateTrigger(
    std::string_view create, std::string_view table, std::initializer_list<std::string_view> columns)
{
    return std::string(create) + " " + afterUpdateOf(columns, table) + "\nWHEN " + anyChanged(columns);
}

// "<head>\nBEGIN\n    <statement>\n…END;\n"
std::string trigger(std::string_view head, std::initializer_list<std::string> statements)
{
    std::string text(head);
    text += "\nBEGIN\n";
    for (const auto& statement : statements)
        text += "    " + statement + "\n";
    return text + "END;\n";
}

const std::initializer_list<std::string_view> activityColumns
    = {"context_id", "session_id", "start_at", "end_at", "text"};

std::string activityContextWhenMoved()
{
    return std::string(enqueuePrefix)
        + " SELECT 'context', NEW.context_id WHERE NEW.context_id IS NOT NULL"
          " AND NEW.context_id IS NOT OLD.context_id;";
}

// The recorded day (local yyyymmdd) of a frame's capture time, or of the second before it.
std::string recordedDay(std::string_view capturedAt)
{
    return "CAST(strftime('%Y%m%d', " + std::string(capturedAt) + ", 'unixepoch', 'localtime') AS INTEGER)";
}

// One select of the queue-all script's context part: (kind, record id, context id, group,
// recent, part) of every unmerged context (`table` empty) or of the rows of `table` that
// belong to one. Open contexts form group 0.
std::string contextQueuePart(std::string_view kind, std::string_view table, int part)
{
    std::string select = "    SELECT '" + std::string(kind) + "' AS kind, " + (table.empty() ? "c" : "x")
        + ".id AS record_id, c.id AS context_id, CASE WHEN c.status = 'open' THEN 0 ELSE 1 END AS grp,"
          " c.last_activity_at AS recent, "
        + std::to_string(part) + " AS part\n    FROM ";
    if (table.empty())
        select += "contexts c";
    else
        select += std::string(table) + " x JOIN contexts c ON c.id = x.context_id";
    return select + " WHERE c.merged_into IS NULL";
}

} // namespace

const std::string& contextUpdateTrigger()
{
    static const std::string text = trigger(
        updateTrigger("CREATE TRIGGER IF NOT EXISTS registration_context_update", "contexts",
            {"productivity", "name", "about", "status", "latest", "created_at", "project_id", "merged_into", "pinned"}),
        {enqueue("context", "NEW.id"), enqueueWhenNotNull("project", "NEW.project_id")});
    return text;
}

const std::string& queueScript()
{
    static const std::string text = "CREATE TABLE IF NOT EXISTS registration_queue (\n"
                                    "    seq INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                    "    kind TEXT NOT NULL,\n"
                                    "    record_id INTEGER NOT NULL,\n"
                                    "    UNIQUE (kind, record_id)\n"
                                    ");\n"
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_project_insert AFTER INSERT ON projects",
            {enqueue("project", "NEW.id")})
        + trigger(updateTrigger("CREATE TRIGGER IF NOT EXISTS registration_project_update", "projects",
                      {"name", "color", "icon", "sort_order", "marks_productive"}),
            {enqueue("project", "NEW.id")})
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_project_delete AFTER DELETE ON projects",
            {enqueue("project", "OLD.id")})
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_context_insert AFTER INSERT ON contexts",
            {enqueue("context", "NEW.id"), enqueueWhenNotNull("project", "NEW.project_id")})
        + contextUpdateTrigger()
        + trigger(
            "CREATE TRIGGER IF NOT EXISTS registration_context_lowered AFTER UPDATE OF last_activity_at ON contexts\n"
            "WHEN NEW.last_activity_at < OLD.last_activity_at",
            {enqueue("context", "NEW.id")})
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_context_reopen AFTER UPDATE OF status ON contexts\n"
                  "WHEN NEW.status = 'open' AND OLD.status <> 'open'",
            {enqueue("reopened", "NEW.id")})
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_context_delete AFTER DELETE ON contexts",
            {enqueue("context", "OLD.id")})
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_session_insert AFTER INSERT ON sessions",
            {enqueue("session", "NEW.id")})
        + trigger(updateTrigger("CREATE TRIGGER IF NOT EXISTS registration_session_update", "sessions",
                      {"context_id", "name", "start_at", "end_at"}),
            {enqueue("session", "NEW.id")})
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_session_delete AFTER DELETE ON sessions",
            {enqueue("session", "OLD.id")})
        // The first form of the activity triggers watched only activities linked to a context.
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_activity_insert AFTER INSERT ON activities\n"
                  "WHEN NEW.context_id IS NOT NULL",
            {enqueue("activity", "NEW.id"), enqueue("context", "NEW.context_id")})
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_activity_update "
                + afterUpdateOf(activityColumns, "activities")
                + "\nWHEN (NEW.context_id IS NOT NULL OR OLD.context_id IS NOT NULL) AND ("
                + anyChanged(activityColumns) + ")",
            {enqueue("activity", "NEW.id"), activityContextWhenMoved()})
        + trigger("CREATE TRIGGER IF NOT EXISTS registration_activity_delete AFTER DELETE ON activities\n"
                  "WHEN OLD.context_id IS NOT NULL",
            {enqueue("activity", "OLD.id")});
    return text;
}

const std::string& contextUpdateRepair()
{
    static const std::string text = "DROP TRIGGER IF EXISTS registration_context_update;\n" + contextUpdateTrigger()
        + std::string(enqueuePrefix)
        + " SELECT 'context', id FROM contexts WHERE pinned = 1 AND status = 'open'"
          " AND merged_into IS NULL;\n";
    return text;
}

const std::string& noteTriggers()
{
    static const std::string text
        = trigger("CREATE TRIGGER registration_note_insert AFTER INSERT ON context_notes", {enqueue("note", "NEW.id")})
        + trigger(updateTrigger("CREATE TRIGGER registration_note_update", "context_notes", {"context_id", "text"}),
            {enqueue("note", "NEW.id")})
        + trigger("CREATE TRIGGER registration_note_delete AFTER DELETE ON context_notes", {enqueue("note", "OLD.id")});
    return text;
}

const std::string& rowTriggers()
{
    static const std::string text = "DROP TRIGGER IF EXISTS registration_context_reopen;\n"
                                    "DELETE FROM registration_queue WHERE kind = 'reopened';\n"
                                    "DROP TRIGGER IF EXISTS registration_activity_insert;\n"
                                    "DROP TRIGGER IF EXISTS registration_activity_update;\n"
                                    "DROP TRIGGER IF EXISTS registration_activity_delete;\n"
        + trigger("CREATE TRIGGER registration_activity_insert AFTER INSERT ON activities",
            {enqueue("activity", "NEW.id"), enqueueWhenNotNull("context", "NEW.context_id")})
        + trigger(updateTrigger("CREATE TRIGGER registration_activity_update", "activities", activityColumns),
            {enqueue("activity", "NEW.id"), activityContextWhenMoved()})
        + trigger(
            "CREATE TRIGGER registration_activity_delete AFTER DELETE ON activities", {enqueue("activity", "OLD.id")})
        + trigger("CREATE TRIGGER registration_judgment_insert AFTER INSERT ON quick_judgments",
            {enqueue("judgment", "NEW.id")})
        + trigger(updateTrigger(
                      "CREATE TRIGGER registration_judgment_update", "quick_judgments", {"judged_at", "context_id"}),
            {enqueue("judgment", "NEW.id")})
        + trigger("CREATE TRIGGER registration_judgment_delete AFTER DELETE ON quick_judgments",
            {enqueue("judgment", "OLD.id")})
        + trigger("CREATE TRIGGER registration_open_count_insert AFTER INSERT ON open_context_counts",
            {enqueue("open_count", "NEW.recorded_at")})
        + trigger(updateTrigger("CREATE TRIGGER registration_open_count_update", "open_context_counts",
                      {"productive", "unproductive"}),
            {enqueue("open_count", "NEW.recorded_at")})
        + trigger("CREATE TRIGGER registration_open_count_delete AFTER DELETE ON open_context_counts",
            {enqueue("open_count", "OLD.recorded_at")})
        + trigger("CREATE TRIGGER registration_status_change_insert AFTER INSERT ON context_status_changes",
            {enqueue("status_change", "NEW.id")})
        + trigger(updateTrigger("CREATE TRIGGER registration_status_change_update", "context_status_changes",
                      {"context_id", "status", "changed_at"}),
            {enqueue("status_change", "NEW.id")})
        + trigger("CREATE TRIGGER registration_status_change_delete AFTER DELETE ON context_status_changes",
            {enqueue("status_change", "OLD.id")})
        // A frame taken at local midnight also sends the day before again.
        + trigger("CREATE TRIGGER registration_frame_delete AFTER DELETE ON frames",
            {enqueue("recorded_day", recordedDay("OLD.captured_at")),
                enqueue("recorded_day", recordedDay("OLD.captured_at - 1"))})
        + "CREATE TABLE app_site_icon_uploads (\n"
          "    kind TEXT NOT NULL,\n"
          "    key TEXT NOT NULL,\n"
          "    uploaded INTEGER NOT NULL DEFAULT 0,\n"
          "    PRIMARY KEY (kind, key)\n"
          ");\n"
          "DELETE FROM context_state WHERE key = 'registeredTokenHash';\n";
    return text;
}

const std::string& contextIconsScript()
{
    static const std::string text = "CREATE TABLE IF NOT EXISTS registered_context_icons (\n"
                                    "    context_id INTEGER PRIMARY KEY,\n"
                                    "    kind TEXT,\n"
                                    "    key TEXT\n"
                                    ");\n"
        + std::string(enqueuePrefix) + " SELECT 'context', id FROM contexts WHERE merged_into IS NULL;\n";
    return text;
}

const std::string& judgmentBoundary()
{
    static const std::string text = "COALESCE((SELECT MAX(judged_at) FROM quick_judgments"
                                    " WHERE judged_at <= (SELECT MAX(end_at) FROM activities)), 0)";
    return text;
}

const std::string& pruneJudgmentsScript()
{
    static const std::string text = "DELETE FROM registration_queue WHERE kind = 'judgment'"
                                    " AND (SELECT judged_at FROM quick_judgments WHERE id = record_id) < "
        + judgmentBoundary() + ";\n";
    return text;
}

const std::string& queueAllScript()
{
    const std::string prefix(enqueuePrefix);
    static const std::string text = "DELETE FROM registration_queue;\n" + prefix
        + " SELECT 'project', id FROM projects ORDER BY sort_order, id;\n" + prefix
        + " SELECT kind, record_id FROM (\n" + contextQueuePart("context", "", 0) + "\n    UNION ALL\n"
        + contextQueuePart("session", "sessions", 1) + "\n    UNION ALL\n"
        + contextQueuePart("activity", "activities", 2) + "\n    UNION ALL\n"
        + contextQueuePart("note", "context_notes", 3)
        + "\n) ORDER BY grp, recent DESC, context_id, part, record_id;\n" + prefix
        + " SELECT 'activity', id FROM activities WHERE context_id IS NULL ORDER BY start_at DESC, id DESC;\n"
        + prefix + " SELECT 'open_count', recorded_at FROM open_context_counts ORDER BY recorded_at DESC;\n" + prefix
        + " SELECT 'status_change', id FROM context_status_changes ORDER BY changed_at DESC, id DESC;\n" + prefix
        + " SELECT 'judgment', id FROM quick_judgments WHERE judged_at >= " + judgmentBoundary()
        + " ORDER BY judged_at DESC, id DESC;\n"
          "DELETE FROM app_site_icon_uploads;\n";
    return text;
}

} // namespace quorvel::Registration

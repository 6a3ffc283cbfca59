#include "ContextCore/Database/DatabaseSchema.hpp"

#include <algorithm>

#include "ContextCore/Sync/Registration+Schema.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"

namespace quorvel::DatabaseSchema {

namespace {

// Migration 1 begins with the base tables, each followed by its indexes.
constexpr const char* baseTables = R"sql(CREATE TABLE IF NOT EXISTS contexts (
    id INTEGER PRIMARY KEY,
    productivity TEXT NOT NULL,
    name TEXT NOT NULL,
    about TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'open',
    issue_keys TEXT NOT NULL DEFAULT '',
    latest TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    last_activity_at INTEGER NOT NULL,
    status_changed_at INTEGER,
    merged_into INTEGER,
    prompt_version INTEGER NOT NULL,
    project_id INTEGER,
    project_set_by_user INTEGER NOT NULL DEFAULT 0,
    name_set_by_user INTEGER NOT NULL DEFAULT 0,
    pinned INTEGER NOT NULL DEFAULT 0,
    closed_explicitly INTEGER NOT NULL DEFAULT 0,
    detected INTEGER NOT NULL DEFAULT 1,
    return_activity_id INTEGER
);
CREATE INDEX IF NOT EXISTS idx_contexts_activity ON contexts (last_activity_at);
CREATE INDEX IF NOT EXISTS idx_contexts_project ON contexts (project_id);
CREATE TABLE IF NOT EXISTS sessions (
    id INTEGER PRIMARY KEY,
    context_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    boundary_reason TEXT NOT NULL DEFAULT '',
    start_at INTEGER NOT NULL,
    end_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_sessions_context ON sessions (context_id, start_at);
CREATE TABLE IF NOT EXISTS activities (
    id INTEGER PRIMARY KEY,
    batch_id INTEGER NOT NULL,
    start_at INTEGER NOT NULL,
    end_at INTEGER NOT NULL,
    app TEXT NOT NULL,
    text TEXT NOT NULL,
    clues TEXT NOT NULL,
    context_id INTEGER,
    session_id INTEGER,
    link_reason TEXT NOT NULL DEFAULT '',
    prompt_version INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_activities_start ON activities (start_at);
CREATE INDEX IF NOT EXISTS idx_activities_context ON activities (context_id, start_at);
CREATE INDEX IF NOT EXISTS idx_activities_session ON activities (session_id);
CREATE INDEX IF NOT EXISTS idx_activities_context_end ON activities (context_id, end_at);
CREATE INDEX IF NOT EXISTS idx_activities_end ON activities (end_at);
CREATE TABLE IF NOT EXISTS analysis_batches (
    id INTEGER PRIMARY KEY,
    start_at INTEGER NOT NULL,
    end_at INTEGER NOT NULL,
    status TEXT NOT NULL,
    attempts INTEGER NOT NULL,
    analyzed_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS analysis_batch_segments (
    segment_path TEXT PRIMARY KEY,
    batch_id INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS quick_judgments (
    id INTEGER PRIMARY KEY,
    judged_at INTEGER NOT NULL,
    app_id INTEGER,
    host_id INTEGER,
    context_id INTEGER,
    corrected_from INTEGER,
    returnable INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS idx_quick_judgments_time ON quick_judgments (judged_at);
CREATE INDEX IF NOT EXISTS idx_quick_judgments_app_host ON quick_judgments (app_id, host_id, judged_at);
CREATE INDEX IF NOT EXISTS idx_quick_judgments_context ON quick_judgments (context_id, judged_at);
CREATE TABLE IF NOT EXISTS context_state (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS projects (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    about TEXT NOT NULL DEFAULT '',
    color TEXT NOT NULL,
    icon TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0,
    marks_productive INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS project_corrections (
    id INTEGER PRIMARY KEY,
    context_id INTEGER NOT NULL,
    from_project_id INTEGER,
    to_project_id INTEGER,
    corrected_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_project_corrections_time ON project_corrections (corrected_at);
CREATE TABLE IF NOT EXISTS productivity_corrections (
    id INTEGER PRIMARY KEY,
    context_id INTEGER NOT NULL,
    from_productivity TEXT NOT NULL,
    to_productivity TEXT NOT NULL,
    corrected_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_productivity_corrections_context ON productivity_corrections (context_id, corrected_at);
CREATE TABLE IF NOT EXISTS open_context_counts (
    recorded_at INTEGER PRIMARY KEY,
    productive INTEGER NOT NULL,
    unproductive INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS quiet_open_contexts (
    context_id INTEGER PRIMARY KEY
);
CREATE TABLE IF NOT EXISTS manual_contexts_awaiting_consolidation (
    context_id INTEGER PRIMARY KEY
);
CREATE TABLE IF NOT EXISTS mobile_context_imports (
    context_id INTEGER PRIMARY KEY
);
CREATE TABLE IF NOT EXISTS usage_counts (
    day_start INTEGER NOT NULL,
    name TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (day_start, name)
);
CREATE TABLE IF NOT EXISTS apps (
    id INTEGER PRIMARY KEY,
    bundle_id TEXT NOT NULL UNIQUE,
    name TEXT
);
CREATE TABLE IF NOT EXISTS sites (
    id INTEGER PRIMARY KEY,
    domain TEXT NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS hosts (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    site_id INTEGER NOT NULL,
    icon BLOB,
    icon_checked_at INTEGER
);
CREATE TABLE IF NOT EXISTS frames (
    id INTEGER PRIMARY KEY,
    captured_at INTEGER NOT NULL,
    segment_path TEXT NOT NULL,
    frame_index INTEGER NOT NULL,
    idle_seconds INTEGER,
    app_id INTEGER,
    in_dock INTEGER
);
CREATE INDEX IF NOT EXISTS idx_frames_captured_at ON frames (captured_at);
CREATE TABLE IF NOT EXISTS frame_hosts (
    frame_id INTEGER NOT NULL,
    host_id INTEGER NOT NULL,
    PRIMARY KEY (frame_id, host_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS frame_windows (
    frame_id INTEGER PRIMARY KEY,
    title TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS model_calls (
    id INTEGER PRIMARY KEY,
    called_at INTEGER NOT NULL,
    task TEXT NOT NULL,
    kind TEXT NOT NULL,
    connection_name TEXT NOT NULL,
    model TEXT NOT NULL,
    input_tokens INTEGER NOT NULL,
    cached_input_tokens INTEGER NOT NULL,
    output_tokens INTEGER NOT NULL,
    cost REAL,
    succeeded INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_model_calls_called_at ON model_calls (called_at);
)sql";

// Migration 3: a view and an index of older stores.
constexpr const char* obsoleteObjects = R"sql(DROP VIEW IF EXISTS observations;
DROP INDEX IF EXISTS idx_productivity_corrections_time;
)sql";

// Migration 4: the history of opens and closes, kept by triggers on contexts. The current time
// is taken where a status change carries no time of its own (a reopen by a screen judgment
// keeps status_changed_at at the close time). A close dated before a recorded open drops that
// open and records no close: a save reopened the context for a past activity, then put it back.
constexpr const char* statusHistory = R"sql(CREATE TABLE IF NOT EXISTS context_status_changes (
    id INTEGER PRIMARY KEY,
    context_id INTEGER NOT NULL,
    status TEXT NOT NULL,
    changed_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_context_status_changes_time ON context_status_changes (changed_at);
CREATE INDEX IF NOT EXISTS idx_context_status_changes_context ON context_status_changes (context_id, changed_at);
CREATE TRIGGER IF NOT EXISTS context_status_insert AFTER INSERT ON contexts
WHEN NEW.status = 'open'
BEGIN
    INSERT INTO context_status_changes (context_id, status, changed_at) VALUES (NEW.id, 'open', NEW.created_at);
END;
CREATE TRIGGER IF NOT EXISTS context_status_open AFTER UPDATE OF status ON contexts
WHEN NEW.status = 'open' AND OLD.status <> 'open'
BEGIN
    INSERT INTO context_status_changes (context_id, status, changed_at)
    VALUES (NEW.id, 'open', CASE WHEN NEW.status_changed_at IS NULL OR NEW.status_changed_at IS OLD.status_changed_at THEN CAST(strftime('%s', 'now') AS INTEGER) ELSE NEW.status_changed_at END);
END;
CREATE TRIGGER IF NOT EXISTS context_status_close AFTER UPDATE OF status ON contexts
WHEN NEW.status = 'closed' AND OLD.status = 'open'
BEGIN
    INSERT INTO context_status_changes (context_id, status, changed_at)
    SELECT NEW.id, 'closed', COALESCE(NEW.status_changed_at, CAST(strftime('%s', 'now') AS INTEGER))
    WHERE NOT EXISTS (
        SELECT 1 FROM context_status_changes
        WHERE context_id = NEW.id AND status = 'open'
          AND changed_at > COALESCE(NEW.status_changed_at, CAST(strftime('%s', 'now') AS INTEGER))
    );
    DELETE FROM context_status_changes
    WHERE context_id = NEW.id AND status = 'open'
      AND changed_at > COALESCE(NEW.status_changed_at, CAST(strftime('%s', 'now') AS INTEGER));
END;
)sql";

// Migration 5 begins with the notes tables. Note times are Unix milliseconds.
constexpr const char* notesTables = R"sql(CREATE TABLE context_notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    context_id INTEGER NOT NULL,
    text TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    agent TEXT
);
CREATE INDEX idx_context_notes_context ON context_notes (context_id, created_at, id);
CREATE TABLE mobile_note_imports (
    note_id INTEGER PRIMARY KEY
);
)sql";

// Migration 6: user flags. Session ids are reused, so a deleted session's flag lets go of it;
// a deleted context row takes its flags along (a merge keeps the row and the flags).
constexpr const char* flags = R"sql(CREATE TABLE context_flags (
    context_id INTEGER PRIMARY KEY,
    reason TEXT NOT NULL DEFAULT '',
    flagged_at INTEGER NOT NULL,
    snapshot TEXT NOT NULL
);
CREATE TABLE session_flags (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER UNIQUE,
    context_id INTEGER NOT NULL,
    reason TEXT NOT NULL DEFAULT '',
    flagged_at INTEGER NOT NULL,
    snapshot TEXT NOT NULL
);
CREATE INDEX idx_session_flags_context ON session_flags (context_id);
CREATE INDEX idx_session_flags_time ON session_flags (flagged_at);
CREATE INDEX idx_context_flags_time ON context_flags (flagged_at);
CREATE TRIGGER session_flags_detach AFTER DELETE ON sessions
BEGIN
    UPDATE session_flags SET session_id = NULL WHERE session_id = OLD.id;
END;
CREATE TRIGGER context_flags_delete AFTER DELETE ON contexts
BEGIN
    DELETE FROM context_flags WHERE context_id = OLD.id;
    DELETE FROM session_flags WHERE context_id = OLD.id;
END;
)sql";

// Migration 9: the guesses of the screen judgment and the stage of a context.
constexpr const char* judgmentGuesses = R"sql(ALTER TABLE quick_judgments ADD COLUMN guess_broad TEXT;
ALTER TABLE quick_judgments ADD COLUMN guess_narrower TEXT;
ALTER TABLE quick_judgments ADD COLUMN guess_narrowest TEXT;
ALTER TABLE quick_judgments ADD COLUMN guess_title TEXT;
ALTER TABLE quick_judgments ADD COLUMN has_subject INTEGER;
ALTER TABLE quick_judgments ADD COLUMN subject_since INTEGER;
ALTER TABLE contexts ADD COLUMN stage TEXT;
CREATE INDEX idx_quick_judgments_subject ON quick_judgments (subject_since);
)sql";

} // namespace

const std::vector<std::string>& migrations()
{
    static const std::vector<std::string> scripts = {
        baseTables + Registration::queueScript(),
        Registration::contextUpdateRepair(),
        obsoleteObjects,
        statusHistory,
        notesTables + Registration::noteTriggers(),
        flags,
        Registration::rowTriggers(),
        Registration::contextIconsScript(),
        judgmentGuesses,
    };
    return scripts;
}

std::int64_t currentVersion() { return static_cast<std::int64_t>(migrations().size()); }

std::span<const std::string> pendingMigrations(std::int64_t version)
{
    const auto& scripts = migrations();
    const auto applied = std::clamp<std::int64_t>(version, 0, currentVersion());
    return std::span<const std::string>(scripts).subspan(static_cast<std::size_t>(applied));
}

std::int64_t version(SQLiteConnection& connection)
{
    const auto versions = connection.query("PRAGMA user_version", {}, [](const auto& row) { return row.int64(0); });
    return versions.empty() ? 0 : versions.front();
}

void migrate(SQLiteConnection& connection)
{
    if (pendingMigrations(version(connection)).empty())
        return;
    connection.transaction([&] {
        // Another process may have migrated while this one waited for the write lock.
        const auto pending = pendingMigrations(version(connection));
        if (pending.empty())
            return;
        for (const auto& script : pending)
            connection.execute(script);
        connection.execute("PRAGMA user_version = " + std::to_string(currentVersion()));
    });
}

} // namespace quorvel::DatabaseSchema

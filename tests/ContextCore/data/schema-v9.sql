-- user_version 9

-- index idx_activities_context on activities
CREATE INDEX idx_activities_context ON activities (context_id, start_at);

-- index idx_activities_context_end on activities
CREATE INDEX idx_activities_context_end ON activities (context_id, end_at);

-- index idx_activities_end on activities
CREATE INDEX idx_activities_end ON activities (end_at);

-- index idx_activities_session on activities
CREATE INDEX idx_activities_session ON activities (session_id);

-- index idx_activities_start on activities
CREATE INDEX idx_activities_start ON activities (start_at);

-- index idx_context_flags_time on context_flags
CREATE INDEX idx_context_flags_time ON context_flags (flagged_at);

-- index idx_context_notes_context on context_notes
CREATE INDEX idx_context_notes_context ON context_notes (context_id, created_at, id);

-- index idx_context_status_changes_context on context_status_changes
CREATE INDEX idx_context_status_changes_context ON context_status_changes (context_id, changed_at);

-- index idx_context_status_changes_time on context_status_changes
CREATE INDEX idx_context_status_changes_time ON context_status_changes (changed_at);

-- index idx_contexts_activity on contexts
CREATE INDEX idx_contexts_activity ON contexts (last_activity_at);

-- index idx_contexts_project on contexts
CREATE INDEX idx_contexts_project ON contexts (project_id);

-- index idx_frames_captured_at on frames
CREATE INDEX idx_frames_captured_at ON frames (captured_at);

-- index idx_model_calls_called_at on model_calls
CREATE INDEX idx_model_calls_called_at ON model_calls (called_at);

-- index idx_productivity_corrections_context on productivity_corrections
CREATE INDEX idx_productivity_corrections_context ON productivity_corrections (context_id, corrected_at);

-- index idx_project_corrections_time on project_corrections
CREATE INDEX idx_project_corrections_time ON project_corrections (corrected_at);

-- index idx_quick_judgments_app_host on quick_judgments
CREATE INDEX idx_quick_judgments_app_host ON quick_judgments (app_id, host_id, judged_at);

-- index idx_quick_judgments_context on quick_judgments
CREATE INDEX idx_quick_judgments_context ON quick_judgments (context_id, judged_at);

-- index idx_quick_judgments_subject on quick_judgments
CREATE INDEX idx_quick_judgments_subject ON quick_judgments (subject_since);

-- index idx_quick_judgments_time on quick_judgments
CREATE INDEX idx_quick_judgments_time ON quick_judgments (judged_at);

-- index idx_session_flags_context on session_flags
CREATE INDEX idx_session_flags_context ON session_flags (context_id);

-- index idx_session_flags_time on session_flags
CREATE INDEX idx_session_flags_time ON session_flags (flagged_at);

-- index idx_sessions_context on sessions
CREATE INDEX idx_sessions_context ON sessions (context_id, start_at);

-- index sqlite_autoindex_analysis_batch_segments_1 on analysis_batch_segments (automatic)

-- index sqlite_autoindex_app_site_icon_uploads_1 on app_site_icon_uploads (automatic)

-- index sqlite_autoindex_apps_1 on apps (automatic)

-- index sqlite_autoindex_context_state_1 on context_state (automatic)

-- index sqlite_autoindex_hosts_1 on hosts (automatic)

-- index sqlite_autoindex_registration_queue_1 on registration_queue (automatic)

-- index sqlite_autoindex_session_flags_1 on session_flags (automatic)

-- index sqlite_autoindex_sites_1 on sites (automatic)

-- index sqlite_autoindex_usage_counts_1 on usage_counts (automatic)

-- table activities on activities
CREATE TABLE activities (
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

-- table analysis_batch_segments on analysis_batch_segments
CREATE TABLE analysis_batch_segments (
    segment_path TEXT PRIMARY KEY,
    batch_id INTEGER NOT NULL
);

-- table analysis_batches on analysis_batches
CREATE TABLE analysis_batches (
    id INTEGER PRIMARY KEY,
    start_at INTEGER NOT NULL,
    end_at INTEGER NOT NULL,
    status TEXT NOT NULL,
    attempts INTEGER NOT NULL,
    analyzed_at INTEGER NOT NULL
);

-- table app_site_icon_uploads on app_site_icon_uploads
CREATE TABLE app_site_icon_uploads (
    kind TEXT NOT NULL,
    key TEXT NOT NULL,
    uploaded INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (kind, key)
);

-- table apps on apps
CREATE TABLE apps (
    id INTEGER PRIMARY KEY,
    bundle_id TEXT NOT NULL UNIQUE,
    name TEXT
);

-- table context_flags on context_flags
CREATE TABLE context_flags (
    context_id INTEGER PRIMARY KEY,
    reason TEXT NOT NULL DEFAULT '',
    flagged_at INTEGER NOT NULL,
    snapshot TEXT NOT NULL
);

-- table context_notes on context_notes
CREATE TABLE context_notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    context_id INTEGER NOT NULL,
    text TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    agent TEXT
);

-- table context_state on context_state
CREATE TABLE context_state (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

-- table context_status_changes on context_status_changes
CREATE TABLE context_status_changes (
    id INTEGER PRIMARY KEY,
    context_id INTEGER NOT NULL,
    status TEXT NOT NULL,
    changed_at INTEGER NOT NULL
);

-- table contexts on contexts
CREATE TABLE contexts (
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
, stage TEXT);

-- table frame_hosts on frame_hosts
CREATE TABLE frame_hosts (
    frame_id INTEGER NOT NULL,
    host_id INTEGER NOT NULL,
    PRIMARY KEY (frame_id, host_id)
) WITHOUT ROWID;

-- table frame_windows on frame_windows
CREATE TABLE frame_windows (
    frame_id INTEGER PRIMARY KEY,
    title TEXT NOT NULL
);

-- table frames on frames
CREATE TABLE frames (
    id INTEGER PRIMARY KEY,
    captured_at INTEGER NOT NULL,
    segment_path TEXT NOT NULL,
    frame_index INTEGER NOT NULL,
    idle_seconds INTEGER,
    app_id INTEGER,
    in_dock INTEGER
);

-- table hosts on hosts
CREATE TABLE hosts (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    site_id INTEGER NOT NULL,
    icon BLOB,
    icon_checked_at INTEGER
);

-- table manual_contexts_awaiting_consolidation on manual_contexts_awaiting_consolidation
CREATE TABLE manual_contexts_awaiting_consolidation (
    context_id INTEGER PRIMARY KEY
);

-- table mobile_context_imports on mobile_context_imports
CREATE TABLE mobile_context_imports (
    context_id INTEGER PRIMARY KEY
);

-- table mobile_note_imports on mobile_note_imports
CREATE TABLE mobile_note_imports (
    note_id INTEGER PRIMARY KEY
);

-- table model_calls on model_calls
CREATE TABLE model_calls (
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

-- table open_context_counts on open_context_counts
CREATE TABLE open_context_counts (
    recorded_at INTEGER PRIMARY KEY,
    productive INTEGER NOT NULL,
    unproductive INTEGER NOT NULL
);

-- table productivity_corrections on productivity_corrections
CREATE TABLE productivity_corrections (
    id INTEGER PRIMARY KEY,
    context_id INTEGER NOT NULL,
    from_productivity TEXT NOT NULL,
    to_productivity TEXT NOT NULL,
    corrected_at INTEGER NOT NULL
);

-- table project_corrections on project_corrections
CREATE TABLE project_corrections (
    id INTEGER PRIMARY KEY,
    context_id INTEGER NOT NULL,
    from_project_id INTEGER,
    to_project_id INTEGER,
    corrected_at INTEGER NOT NULL
);

-- table projects on projects
CREATE TABLE projects (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    about TEXT NOT NULL DEFAULT '',
    color TEXT NOT NULL,
    icon TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0,
    marks_productive INTEGER NOT NULL DEFAULT 1
);

-- table quick_judgments on quick_judgments
CREATE TABLE quick_judgments (
    id INTEGER PRIMARY KEY,
    judged_at INTEGER NOT NULL,
    app_id INTEGER,
    host_id INTEGER,
    context_id INTEGER,
    corrected_from INTEGER,
    returnable INTEGER NOT NULL DEFAULT 1
, guess_broad TEXT, guess_narrower TEXT, guess_narrowest TEXT, guess_title TEXT, has_subject INTEGER, subject_since INTEGER);

-- table quiet_open_contexts on quiet_open_contexts
CREATE TABLE quiet_open_contexts (
    context_id INTEGER PRIMARY KEY
);

-- table registered_context_icons on registered_context_icons
CREATE TABLE registered_context_icons (
    context_id INTEGER PRIMARY KEY,
    kind TEXT,
    key TEXT
);

-- table registration_queue on registration_queue
CREATE TABLE registration_queue (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    kind TEXT NOT NULL,
    record_id INTEGER NOT NULL,
    UNIQUE (kind, record_id)
);

-- table session_flags on session_flags
CREATE TABLE session_flags (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER UNIQUE,
    context_id INTEGER NOT NULL,
    reason TEXT NOT NULL DEFAULT '',
    flagged_at INTEGER NOT NULL,
    snapshot TEXT NOT NULL
);

-- table sessions on sessions
CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    context_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    boundary_reason TEXT NOT NULL DEFAULT '',
    start_at INTEGER NOT NULL,
    end_at INTEGER NOT NULL
);

-- table sites on sites
CREATE TABLE sites (
    id INTEGER PRIMARY KEY,
    domain TEXT NOT NULL UNIQUE
);

-- table sqlite_sequence on sqlite_sequence
CREATE TABLE sqlite_sequence(name,seq);

-- table usage_counts on usage_counts
CREATE TABLE usage_counts (
    day_start INTEGER NOT NULL,
    name TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (day_start, name)
);

-- trigger context_flags_delete on contexts
CREATE TRIGGER context_flags_delete AFTER DELETE ON contexts
BEGIN
    DELETE FROM context_flags WHERE context_id = OLD.id;
    DELETE FROM session_flags WHERE context_id = OLD.id;
END;

-- trigger context_status_close on contexts
CREATE TRIGGER context_status_close AFTER UPDATE OF status ON contexts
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

-- trigger context_status_insert on contexts
CREATE TRIGGER context_status_insert AFTER INSERT ON contexts
WHEN NEW.status = 'open'
BEGIN
    INSERT INTO context_status_changes (context_id, status, changed_at) VALUES (NEW.id, 'open', NEW.created_at);
END;

-- trigger context_status_open on contexts
CREATE TRIGGER context_status_open AFTER UPDATE OF status ON contexts
WHEN NEW.status = 'open' AND OLD.status <> 'open'
BEGIN
    INSERT INTO context_status_changes (context_id, status, changed_at)
    VALUES (NEW.id, 'open', CASE WHEN NEW.status_changed_at IS NULL OR NEW.status_changed_at IS OLD.status_changed_at THEN CAST(strftime('%s', 'now') AS INTEGER) ELSE NEW.status_changed_at END);
END;

-- trigger registration_activity_delete on activities
CREATE TRIGGER registration_activity_delete AFTER DELETE ON activities
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('activity', OLD.id);
END;

-- trigger registration_activity_insert on activities
CREATE TRIGGER registration_activity_insert AFTER INSERT ON activities
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('activity', NEW.id);
    INSERT OR REPLACE INTO registration_queue (kind, record_id) SELECT 'context', NEW.context_id WHERE NEW.context_id IS NOT NULL;
END;

-- trigger registration_activity_update on activities
CREATE TRIGGER registration_activity_update AFTER UPDATE OF context_id, session_id, start_at, end_at, text ON activities
WHEN NEW.context_id IS NOT OLD.context_id OR NEW.session_id IS NOT OLD.session_id OR NEW.start_at IS NOT OLD.start_at OR NEW.end_at IS NOT OLD.end_at OR NEW.text IS NOT OLD.text
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('activity', NEW.id);
    INSERT OR REPLACE INTO registration_queue (kind, record_id) SELECT 'context', NEW.context_id WHERE NEW.context_id IS NOT NULL AND NEW.context_id IS NOT OLD.context_id;
END;

-- trigger registration_context_delete on contexts
CREATE TRIGGER registration_context_delete AFTER DELETE ON contexts
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('context', OLD.id);
END;

-- trigger registration_context_insert on contexts
CREATE TRIGGER registration_context_insert AFTER INSERT ON contexts
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('context', NEW.id);
    INSERT OR REPLACE INTO registration_queue (kind, record_id) SELECT 'project', NEW.project_id WHERE NEW.project_id IS NOT NULL;
END;

-- trigger registration_context_lowered on contexts
CREATE TRIGGER registration_context_lowered AFTER UPDATE OF last_activity_at ON contexts
WHEN NEW.last_activity_at < OLD.last_activity_at
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('context', NEW.id);
END;

-- trigger registration_context_update on contexts
CREATE TRIGGER registration_context_update AFTER UPDATE OF productivity, name, about, status, latest, created_at, project_id, merged_into, pinned ON contexts
WHEN NEW.productivity IS NOT OLD.productivity OR NEW.name IS NOT OLD.name OR NEW.about IS NOT OLD.about OR NEW.status IS NOT OLD.status OR NEW.latest IS NOT OLD.latest OR NEW.created_at IS NOT OLD.created_at OR NEW.project_id IS NOT OLD.project_id OR NEW.merged_into IS NOT OLD.merged_into OR NEW.pinned IS NOT OLD.pinned
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('context', NEW.id);
    INSERT OR REPLACE INTO registration_queue (kind, record_id) SELECT 'project', NEW.project_id WHERE NEW.project_id IS NOT NULL;
END;

-- trigger registration_frame_delete on frames
CREATE TRIGGER registration_frame_delete AFTER DELETE ON frames
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('recorded_day', CAST(strftime('%Y%m%d', OLD.captured_at, 'unixepoch', 'localtime') AS INTEGER));
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('recorded_day', CAST(strftime('%Y%m%d', OLD.captured_at - 1, 'unixepoch', 'localtime') AS INTEGER));
END;

-- trigger registration_judgment_delete on quick_judgments
CREATE TRIGGER registration_judgment_delete AFTER DELETE ON quick_judgments
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('judgment', OLD.id);
END;

-- trigger registration_judgment_insert on quick_judgments
CREATE TRIGGER registration_judgment_insert AFTER INSERT ON quick_judgments
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('judgment', NEW.id);
END;

-- trigger registration_judgment_update on quick_judgments
CREATE TRIGGER registration_judgment_update AFTER UPDATE OF judged_at, context_id ON quick_judgments
WHEN NEW.judged_at IS NOT OLD.judged_at OR NEW.context_id IS NOT OLD.context_id
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('judgment', NEW.id);
END;

-- trigger registration_note_delete on context_notes
CREATE TRIGGER registration_note_delete AFTER DELETE ON context_notes
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('note', OLD.id);
END;

-- trigger registration_note_insert on context_notes
CREATE TRIGGER registration_note_insert AFTER INSERT ON context_notes
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('note', NEW.id);
END;

-- trigger registration_note_update on context_notes
CREATE TRIGGER registration_note_update AFTER UPDATE OF context_id, text ON context_notes
WHEN NEW.context_id IS NOT OLD.context_id OR NEW.text IS NOT OLD.text
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('note', NEW.id);
END;

-- trigger registration_open_count_delete on open_context_counts
CREATE TRIGGER registration_open_count_delete AFTER DELETE ON open_context_counts
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('open_count', OLD.recorded_at);
END;

-- trigger registration_open_count_insert on open_context_counts
CREATE TRIGGER registration_open_count_insert AFTER INSERT ON open_context_counts
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('open_count', NEW.recorded_at);
END;

-- trigger registration_open_count_update on open_context_counts
CREATE TRIGGER registration_open_count_update AFTER UPDATE OF productive, unproductive ON open_context_counts
WHEN NEW.productive IS NOT OLD.productive OR NEW.unproductive IS NOT OLD.unproductive
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('open_count', NEW.recorded_at);
END;

-- trigger registration_project_delete on projects
CREATE TRIGGER registration_project_delete AFTER DELETE ON projects
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('project', OLD.id);
END;

-- trigger registration_project_insert on projects
CREATE TRIGGER registration_project_insert AFTER INSERT ON projects
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('project', NEW.id);
END;

-- trigger registration_project_update on projects
CREATE TRIGGER registration_project_update AFTER UPDATE OF name, color, icon, sort_order, marks_productive ON projects
WHEN NEW.name IS NOT OLD.name OR NEW.color IS NOT OLD.color OR NEW.icon IS NOT OLD.icon OR NEW.sort_order IS NOT OLD.sort_order OR NEW.marks_productive IS NOT OLD.marks_productive
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('project', NEW.id);
END;

-- trigger registration_session_delete on sessions
CREATE TRIGGER registration_session_delete AFTER DELETE ON sessions
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('session', OLD.id);
END;

-- trigger registration_session_insert on sessions
CREATE TRIGGER registration_session_insert AFTER INSERT ON sessions
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('session', NEW.id);
END;

-- trigger registration_session_update on sessions
CREATE TRIGGER registration_session_update AFTER UPDATE OF context_id, name, start_at, end_at ON sessions
WHEN NEW.context_id IS NOT OLD.context_id OR NEW.name IS NOT OLD.name OR NEW.start_at IS NOT OLD.start_at OR NEW.end_at IS NOT OLD.end_at
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('session', NEW.id);
END;

-- trigger registration_status_change_delete on context_status_changes
CREATE TRIGGER registration_status_change_delete AFTER DELETE ON context_status_changes
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('status_change', OLD.id);
END;

-- trigger registration_status_change_insert on context_status_changes
CREATE TRIGGER registration_status_change_insert AFTER INSERT ON context_status_changes
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('status_change', NEW.id);
END;

-- trigger registration_status_change_update on context_status_changes
CREATE TRIGGER registration_status_change_update AFTER UPDATE OF context_id, status, changed_at ON context_status_changes
WHEN NEW.context_id IS NOT OLD.context_id OR NEW.status IS NOT OLD.status OR NEW.changed_at IS NOT OLD.changed_at
BEGIN
    INSERT OR REPLACE INTO registration_queue (kind, record_id) VALUES ('status_change', NEW.id);
END;

-- trigger session_flags_detach on sessions
CREATE TRIGGER session_flags_detach AFTER DELETE ON sessions
BEGIN
    UPDATE session_flags SET session_id = NULL WHERE session_id = OLD.id;
END;

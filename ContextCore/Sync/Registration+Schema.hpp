#pragma once

#include <string>
#include <string_view>

namespace quorvel::Registration {

// The registration queue's part of the store schema: the queue table, the triggers that queue
// (kind, record id) for every changed row of a synced table inside the writer's transaction,
// and the upload bookkeeping tables. Each text is one of the numbered migration scripts or a
// part of one; trigger names and forms are part of the store format, since later scripts drop
// triggers by name and existing files carry the earlier forms.

// Every write into the queue; completed by VALUES or a SELECT of (kind, record id) pairs.
inline constexpr std::string_view enqueuePrefix = "INSERT OR REPLACE INTO registration_queue (kind, record_id)";

// Migration 1, after the base tables: the queue table and the first triggers.
const std::string& queueScript();
// The one statement that creates trigger registration_context_update (IF NOT EXISTS).
const std::string& contextUpdateTrigger();
// Migration 2: re-creates registration_context_update and queues every pinned, open,
// unmerged context.
const std::string& contextUpdateRepair();
// Migration 5, after the notes tables: the three note triggers.
const std::string& noteTriggers();
// Migration 7: drops the reopen trigger and its queue lines, re-creates the activity
// triggers, adds the judgment, open-count, status-change and frame triggers and the icon
// upload table, and forgets "registeredTokenHash" so that everything is registered again.
const std::string& rowTriggers();
// Migration 8: the table of registered context icons; queues every unmerged context.
const std::string& contextIconsScript();

// SQL expression: the judgment time of the newest quick judgment at or before the end of the
// last recorded activity, or 0. Older judgments are not uploaded one by one.
const std::string& judgmentBoundary();
// Deletes the queued judgments before the boundary. A queued judgment whose row is gone stays,
// so that its deletion still reaches the server.
const std::string& pruneJudgmentsScript();
// Empties the queue and queues everything again, in upload order: projects; each unmerged
// context (open ones first, most recently active first) followed by its sessions, activities
// and notes; activities without a context; open-context counts; status changes; judgments
// from the boundary on (each newest first). Empties app_site_icon_uploads. Recorded days are
// queued separately.
const std::string& queueAllScript();

} // namespace quorvel::Registration

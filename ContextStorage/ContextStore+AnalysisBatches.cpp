#include "ContextCore/IssueKeys.hpp"
#include "ContextCore/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

void ContextStore::applyRenames(const std::vector<ConsolidationPlan::Rename>& renames)
{
    const auto lock = locked();
    for (const ConsolidationPlan::Rename& rename : renames) {
        const auto record = context(rename.contextID);
        if (!record)
            continue;
        const bool keepsName = record->isNameSetByUser || rename.name.empty();
        const std::string& name = keepsName ? record->name : rename.name;
        const std::string& about = rename.name.empty() ? record->about : rename.about;
        if (name == record->name && about == record->about)
            continue;
        connection().run("UPDATE contexts SET name = ?, about = ?, issue_keys = ?, name_set_by_user = ? WHERE id = ?",
            { name, about, ContextRecord::issueKeysText(IssueKeys::contextKeys(name, about)),
                SQLiteValues::flag(record->isNameSetByUser), record->id });
    }
}

void ContextStore::cleanUpSessions()
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    db.run("DELETE FROM sessions WHERE NOT EXISTS (SELECT 1 FROM activities WHERE session_id = sessions.id)");
    db.run("UPDATE sessions SET\n"
           "    start_at = (SELECT MIN(start_at) FROM activities WHERE session_id = sessions.id),\n"
           "    end_at = (SELECT MAX(end_at) FROM activities WHERE session_id = sessions.id)");
}

} // namespace quorvel

#include <algorithm>
#include <cmath>

#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Log.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

constexpr std::string_view noteColumns = "SELECT id, context_id, text, created_at, agent FROM context_notes";

ContextNoteRecord noteRow(const Row& row)
{
    return { row.int64(0), row.int64(1), row.string(2), Date(static_cast<double>(row.int64(3)) / 1000),
        row.optionalString(4) };
}

std::string sql(std::string_view conditions)
{
    return std::string(noteColumns) + std::string(conditions);
}

} // namespace

std::vector<ContextNoteRecord> ContextStore::notes(std::int64_t contextID)
{
    const auto lock = locked();
    return connection().query(sql(" WHERE context_id = ? ORDER BY created_at, id"), { contextID }, noteRow);
}

std::optional<ContextNoteRecord> ContextStore::note(std::int64_t id)
{
    const auto lock = locked();
    auto notes = connection().query(sql(" WHERE id = ?"), { id }, noteRow);
    if (notes.empty())
        return std::nullopt;
    return std::move(notes.front());
}

ContextStore::RecentNotes ContextStore::recentNotes(std::int64_t contextID, std::int64_t limit)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    RecentNotes recent;
    const auto counts = db.query("SELECT COUNT(*) FROM context_notes WHERE context_id = ?", { contextID },
        [](const Row& row) { return row.int64(0); });
    recent.total = counts.empty() ? 0 : counts.front();
    recent.notes = db.query(
        sql(" WHERE context_id = ? ORDER BY created_at DESC, id DESC LIMIT ?"), { contextID, limit }, noteRow);
    std::reverse(recent.notes.begin(), recent.notes.end());
    return recent;
}

std::optional<ContextNoteRecord> ContextStore::addNote(
    std::int64_t contextID, const std::string& text, Date createdAt, const std::optional<std::string>& agent)
{
    const auto normalized = ContextNoteRules::normalizedText(text);
    if (!normalized)
        return std::nullopt;
    return transaction([&](Transaction& transaction) -> std::optional<ContextNoteRecord> {
        const auto record = resolvedContext(contextID);
        if (!record)
            return std::nullopt;
        const auto milliseconds = static_cast<std::int64_t>(std::llround(createdAt.secondsSince1970() * 1000));
        SQLiteConnection& db = connection();
        db.run("INSERT INTO context_notes (context_id, text, created_at, agent) VALUES (?, ?, ?, ?)",
            { record->id, *normalized, milliseconds,
                agent ? SQLiteConnection::Value(*agent) : SQLiteConnection::Value(nullptr) });
        transaction.markChanged();
        return ContextNoteRecord { db.lastInsertRowID(), record->id, *normalized,
            Date(static_cast<double>(milliseconds) / 1000), agent };
    });
}

bool ContextStore::updateNoteText(std::int64_t id, const std::string& text)
{
    const auto normalized = ContextNoteRules::normalizedText(text);
    if (!normalized)
        return false;
    return transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        const auto current
            = db.query("SELECT text FROM context_notes WHERE id = ?", { id }, [](const Row& row) { return row.string(0); });
        if (current.empty() || current.front() == *normalized)
            return false;
        db.run("UPDATE context_notes SET text = ? WHERE id = ?", { *normalized, id });
        transaction.markChanged();
        return true;
    });
}

bool ContextStore::deleteNote(std::int64_t id)
{
    return transaction([&](Transaction& transaction) {
        if (!hasRow("SELECT 1 FROM context_notes WHERE id = ?", { id }))
            return false;
        connection().run("DELETE FROM context_notes WHERE id = ?", { id });
        transaction.markChanged();
        return true;
    });
}

void ContextStore::applyPhoneNoteChanges(const std::vector<MobileNoteChange>& changes)
{
    if (changes.empty())
        return;
    transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        std::set<std::string> keys;
        for (const MobileNoteChange& change : changes)
            keys.insert(change.importKey());
        std::set<std::string> applied;
        for (const std::string& key : stateStringSet(StateKeys::appliedNoteChanges()).value_or(std::set<std::string> {}))
            if (keys.contains(key))
                applied.insert(key);

        for (const MobileNoteChange& change : changes) {
            const std::string key = change.importKey();
            if (applied.contains(key))
                continue;
            const bool imported = hasRow("SELECT 1 FROM mobile_note_imports WHERE note_id = ?", { change.noteId });
            const auto texts = db.query(
                "SELECT text FROM context_notes WHERE id = ?", { change.noteId }, [](const Row& row) { return row.string(0); });
            const std::optional<std::string> currentText
                = texts.empty() ? std::nullopt : std::optional(texts.front());
            const auto context = resolvedContext(change.contextId);
            const auto effect = change.effect(imported, currentText, context.has_value());

            const auto* insert = std::get_if<MobileNoteChange::Effect::Insert>(&effect.value);
            if (insert && change.noteId > largestImportedID) {
                // Later notes of this store take the next id after the largest one.
                Log("context").error("The note " + std::to_string(change.noteId)
                    + " made on the phone is not taken up: its id is outside the ids this store gives out");
                continue;
            }
            applied.insert(key);
            if (change.isCompleteCreation() && !imported)
                db.run("INSERT INTO mobile_note_imports (note_id) VALUES (?)", { change.noteId });

            if (insert && context) {
                db.run("INSERT INTO context_notes (id, context_id, text, created_at) VALUES (?, ?, ?, ?)",
                    { change.noteId, context->id, insert->text, insert->createdAt });
                transaction.markChanged();
            } else if (const auto* setText = std::get_if<MobileNoteChange::Effect::SetText>(&effect.value)) {
                db.run("UPDATE context_notes SET text = ? WHERE id = ?", { setText->text, change.noteId });
                transaction.markChanged();
            } else if (std::holds_alternative<MobileNoteChange::Effect::Delete>(effect.value)) {
                db.run("DELETE FROM context_notes WHERE id = ?", { change.noteId });
                transaction.markChanged();
            }
        }
        setStateValue(StateKeys::appliedNoteChanges(), applied);
    });
}

void ContextStore::forgetAppliedNoteChange(const MobileNoteChange& change)
{
    const auto lock = locked();
    auto applied = stateStringSet(StateKeys::appliedNoteChanges());
    if (!applied || applied->erase(change.importKey()) == 0)
        return;
    setStateValue(StateKeys::appliedNoteChanges(), *applied);
}

} // namespace quorvel

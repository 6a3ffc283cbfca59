#include <algorithm>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/ContextStoreError.hpp"
#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

constexpr std::int64_t exampleProjects = 30;
constexpr std::int64_t exampleContexts = 5;
constexpr std::int64_t exampleActivities = 8; // per context
constexpr std::size_t exampleClues = 15;
constexpr std::int64_t projectCorrectionCount = 20;

// Throws when a project other than `ownID` already has the name, in any letter case.
void requireUniqueName(SQLiteConnection& db, const std::string& name, std::optional<std::int64_t> ownID)
{
    const auto projects = db.query(
        "SELECT id, name FROM projects", {}, [](const Row& row) { return std::pair(row.int64(0), row.string(1)); });
    for (const auto& [id, storedName] : projects) {
        if (id != ownID && caseInsensitiveEquals(storedName, name))
            throw ContextStoreError(ContextStoreError::Code::duplicateProjectName);
    }
}

} // namespace

std::vector<ProjectRecord> ContextStore::projects()
{
    const auto lock = locked();
    return connection().query(
        "SELECT " + std::string(ProjectRecord::columns) + " FROM projects ORDER BY sort_order, id", {},
        ProjectRecord::fromRow);
}

std::int64_t ContextStore::createProject(const std::string& name, const std::string& about, const std::string& color,
    const std::string& icon, bool marksProductive)
{
    const std::string trimmed = trimmingWhitespaceAndNewlines(name);
    return transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        requireUniqueName(db, trimmed, std::nullopt);
        db.run("INSERT INTO projects (name, about, color, icon, marks_productive, created_at, sort_order)\n"
               "VALUES (?, ?, ?, ?, ?, ?, (SELECT COALESCE(MAX(sort_order), -1) + 1 FROM projects))",
            { trimmed, about, color, icon, SQLiteValues::flag(marksProductive), SQLiteValues::seconds(now_()) });
        transaction.markChanged();
        return db.lastInsertRowID();
    });
}

void ContextStore::updateProject(std::int64_t id, const std::string& name, const std::string& about,
    const std::string& color, const std::string& icon, bool marksProductive)
{
    const std::string trimmed = trimmingWhitespaceAndNewlines(name);
    transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        requireUniqueName(db, trimmed, id);
        db.run("UPDATE projects SET name = ?, about = ?, color = ?, icon = ?, marks_productive = ? WHERE id = ?",
            { trimmed, about, color, icon, SQLiteValues::flag(marksProductive), id });
        transaction.markChanged();
    });
}

void ContextStore::reorderProjects(const std::vector<std::int64_t>& ids)
{
    transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        const auto stored = db.query(
            "SELECT id FROM projects ORDER BY sort_order, id", {}, [](const Row& row) { return row.int64(0); });
        const auto order = ProjectRules::ordered(ids, stored);
        for (std::size_t position = 0; position < order.size(); ++position)
            db.run("UPDATE projects SET sort_order = ? WHERE id = ?",
                { static_cast<std::int64_t>(position), order[position] });
        transaction.markChanged();
    });
}

void ContextStore::deleteProject(std::int64_t id)
{
    transaction([&](Transaction& transaction) {
        SQLiteConnection& db = connection();
        db.run("UPDATE contexts SET project_id = NULL, project_set_by_user = 0 WHERE project_id = ?", { id });
        db.run("DELETE FROM project_corrections WHERE from_project_id = ? OR to_project_id = ?", { id, id });
        db.run("DELETE FROM projects WHERE id = ?", { id });
        transaction.markChanged();
    });
}

std::int64_t ContextStore::projectContextCount(std::int64_t id)
{
    const auto lock = locked();
    const auto counts = connection().query("SELECT COUNT(*) FROM contexts WHERE merged_into IS NULL AND project_id = ?",
        { id }, [](const Row& row) { return row.int64(0); });
    return counts.empty() ? 0 : counts.front();
}

void ContextStore::setProject(std::int64_t contextID, std::optional<std::int64_t> projectID)
{
    transaction([&](Transaction& transaction) {
        // Announced also when nothing was written: the caller's view reloads either way.
        transaction.markChanged();
        const auto record = resolvedContext(contextID);
        if (!record)
            return;
        SQLiteConnection& db = connection();
        if (projectID && db.query("SELECT 1 FROM projects WHERE id = ?", { *projectID }, [](const Row& row) {
                               return row.int64(0);
                           }).empty())
            return;
        const std::optional<std::int64_t> old = record->projectID;
        if (!record->isProjectSetByUser && old != projectID)
            db.run("INSERT INTO project_corrections (context_id, from_project_id, to_project_id, corrected_at)\n"
                   "VALUES (?, ?, ?, ?)",
                { record->id, SQLiteValues::optionalInt64(old), SQLiteValues::optionalInt64(projectID),
                    SQLiteValues::seconds(now_()) });
        db.run("UPDATE contexts SET project_id = ?, project_set_by_user = 1 WHERE id = ?",
            { SQLiteValues::optionalInt64(projectID), record->id });
        applyProjectProductivity(record->id, old);
    });
}

void ContextStore::assignProjectIfUnset(std::int64_t projectID, std::int64_t contextID)
{
    const auto lock = locked();
    const auto before = projectAssignment(contextID);
    connection().run(
        "UPDATE contexts SET project_id = ? WHERE id = ? AND project_id IS NULL AND project_set_by_user = 0\n"
        "AND EXISTS (SELECT 1 FROM projects WHERE id = ?)",
        { projectID, contextID, projectID });
    applyProjectProductivity(contextID, before ? before->projectID : std::nullopt);
}

std::optional<ProjectRules::Assignment> ContextStore::projectAssignment(std::int64_t contextID)
{
    const auto lock = locked();
    const auto assignments = connection().query(
        "SELECT project_id, project_set_by_user FROM contexts WHERE id = ?", { contextID }, [](const Row& row) {
            return ProjectRules::Assignment { row.optionalInt64(0), row.int64(1) != 0 };
        });
    if (assignments.empty())
        return std::nullopt;
    return assignments.front();
}

void ContextStore::applyProjectProductivity(std::int64_t contextID, std::optional<std::int64_t> previous)
{
    const auto lock = locked();
    struct Facts {
        std::optional<std::int64_t> projectID;
        bool marksProductive;
        bool isCorrected;
    };
    const auto facts = connection().query("SELECT c.project_id, COALESCE(p.marks_productive, 0), EXISTS (\n"
                                          "    SELECT 1 FROM productivity_corrections pc JOIN contexts s ON s.id = "
                                          "pc.context_id\n"
                                          "    WHERE COALESCE(s.merged_into, s.id) = c.id\n"
                                          ")\n"
                                          "FROM contexts c LEFT JOIN projects p ON p.id = c.project_id WHERE c.id = ?",
        { contextID }, [](const Row& row) {
            return Facts { row.optionalInt64(0), row.int64(1) != 0, row.int64(2) != 0 };
        });
    if (facts.empty() || !facts.front().projectID)
        return;
    const Facts& fact = facts.front();
    if (fact.marksProductive && !fact.isCorrected && fact.projectID != previous)
        connection().run("UPDATE contexts SET productivity = ? WHERE id = ?",
            { std::string(rawValue(ContextProductivity::productive)), contextID });
}

std::vector<ProjectExample> ContextStore::projectExamples()
{
    const auto lock = locked();
    const auto projects
        = connection().query("SELECT p.id, p.name, p.about, p.color, p.icon, p.marks_productive FROM projects p\n"
                             "LEFT JOIN contexts c ON c.project_id = p.id AND c.merged_into IS NULL\n"
                             "GROUP BY p.id ORDER BY COALESCE(MAX(c.last_activity_at), p.created_at) DESC LIMIT ?",
            { exampleProjects }, ProjectRecord::fromRow);

    std::vector<ProjectExample> examples;
    examples.reserve(projects.size());
    for (const ProjectRecord& project : projects) {
        ProjectExample example { project,
            queryContexts(
                " AND project_id = ? ORDER BY last_activity_at DESC LIMIT ?", { project.id, exampleContexts }),
            {} };
        for (const ContextRecord& context : example.contexts) {
            const auto newestFirst = queryActivities(
                " WHERE context_id = ? ORDER BY start_at DESC, id DESC LIMIT ?", { context.id, exampleActivities });
            for (const ActivityRecord& activity : newestFirst) {
                for (const std::string& clue : activity.clues) {
                    if (std::find(example.clues.begin(), example.clues.end(), clue) == example.clues.end())
                        example.clues.push_back(clue);
                }
            }
        }
        if (example.clues.size() > exampleClues)
            example.clues.resize(exampleClues);
        examples.push_back(std::move(example));
    }
    return examples;
}

std::vector<ProjectCorrection> ContextStore::projectCorrections()
{
    const auto lock = locked();
    return connection().query("SELECT c.name, f.name, t.name FROM project_corrections pc\n"
                              "JOIN contexts c ON c.id = pc.context_id\n"
                              "LEFT JOIN projects f ON f.id = pc.from_project_id\n"
                              "LEFT JOIN projects t ON t.id = pc.to_project_id\n"
                              "ORDER BY pc.corrected_at DESC, pc.id DESC LIMIT ?",
        { projectCorrectionCount }, [](const Row& row) {
            return ProjectCorrection { row.string(0), row.optionalString(1), row.optionalString(2) };
        });
}

} // namespace quorvel

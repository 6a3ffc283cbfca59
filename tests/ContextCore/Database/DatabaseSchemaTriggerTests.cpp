#include <chrono>
#include <cstdint>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Database/DatabaseSchema.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using Row = SQLiteConnection::Row;
using Line = std::pair<std::string, std::int64_t>;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

class SchemaTriggerTest : public testing::Test {
protected:
    SchemaTriggerTest() { DatabaseSchema::migrate(connection); }

    void insertContext(std::int64_t id, const std::string& status, std::int64_t createdAt,
        std::optional<std::int64_t> statusChangedAt = std::nullopt,
        std::optional<std::int64_t> projectID = std::nullopt)
    {
        connection.run(
            "INSERT INTO contexts (id, productivity, name, status, created_at, last_activity_at,"
            " status_changed_at, prompt_version, project_id) VALUES (?, 'productive', 'c', ?, ?, ?, ?, 1, ?)",
            {id, status, createdAt, createdAt, optional(statusChangedAt), optional(projectID)});
    }

    static SQLiteConnection::Value optional(std::optional<std::int64_t> value)
    {
        return value ? SQLiteConnection::Value(*value) : SQLiteConnection::Value(nullptr);
    }

    // (status, changed_at) of the context's history, oldest first.
    std::vector<Line> history(std::int64_t contextID)
    {
        return connection.query("SELECT status, changed_at FROM context_status_changes WHERE context_id = ?"
                                " ORDER BY changed_at, id",
            {contextID}, [](const Row& row) { return Line(row.string(0), row.int64(1)); });
    }

    std::vector<Line> queue()
    {
        return connection.query("SELECT kind, record_id FROM registration_queue ORDER BY seq", {},
            [](const Row& row) { return Line(row.string(0), row.int64(1)); });
    }

    std::int64_t count(const std::string& sql)
    {
        return connection.query(sql, {}, [](const Row& row) { return row.int64(0); }).at(0);
    }

    test::TemporaryDirectory folder;
    SQLiteConnection connection {folder / "quorvel.sqlite"};
};

// The clock SQLite's 'now' reads. std::time may read the kernel's coarse clock, which can still
// be in the previous second when SQLite's is already in the next.
std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST_F(SchemaTriggerTest, StatusHistoryRecordsOpensAndClosesOfContexts)
{
    insertContext(1, "open", 1000);
    insertContext(2, "closed", 1000, 1500);
    EXPECT_THAT(history(1), ElementsAre(Line("open", 1000))) << "a new open context opened at its creation";
    EXPECT_THAT(history(2), IsEmpty());

    // Closed, and reopened with a time of its own.
    connection.run("UPDATE contexts SET status = 'closed', status_changed_at = 2000 WHERE id = 1");
    connection.run("UPDATE contexts SET status = 'open', status_changed_at = 3000 WHERE id = 1");
    EXPECT_THAT(history(1), ElementsAre(Line("open", 1000), Line("closed", 2000), Line("open", 3000)));

    // Put back to the earlier close time: the later open goes and no second close is recorded.
    connection.run("UPDATE contexts SET status = 'closed', status_changed_at = 2000 WHERE id = 1");
    EXPECT_THAT(history(1), ElementsAre(Line("open", 1000), Line("closed", 2000)));

    // A reopen that keeps status_changed_at (a screen judgment) is recorded at the current time.
    const auto before = now();
    connection.run("UPDATE contexts SET status = 'open' WHERE id = 2");
    const auto reopened = history(2);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].first, "open");
    EXPECT_GE(reopened[0].second, before);
    EXPECT_LE(reopened[0].second, now());

    // A close without a time is recorded at the current time too.
    connection.run("UPDATE contexts SET status = 'closed', status_changed_at = NULL WHERE id = 2");
    const auto closed = history(2);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[1].first, "closed");
    EXPECT_GE(closed[1].second, before);

    // Closing at exactly the creation time keeps both the open and the close.
    insertContext(3, "open", 5000);
    connection.run("UPDATE contexts SET status = 'closed', status_changed_at = 5000 WHERE id = 3");
    EXPECT_THAT(history(3), ElementsAre(Line("open", 5000), Line("closed", 5000)));

    // Changes of other columns, or of the status between equal values, record nothing.
    connection.run("UPDATE contexts SET status = 'closed', name = 'renamed' WHERE id = 3");
    EXPECT_THAT(history(3), ElementsAre(Line("open", 5000), Line("closed", 5000)));
}

TEST_F(SchemaTriggerTest, DeletingRowsCleansUpTheirFlags)
{
    insertContext(1, "open", 1000);
    insertContext(2, "open", 1000);
    connection.execute(
        "INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (10, 1, 's', 0, 0), (11, 1, 's', 0, 0),"
        " (20, 2, 's', 0, 0);"
        "INSERT INTO context_flags (context_id, flagged_at, snapshot) VALUES (1, 0, '{}'), (2, 0, '{}');"
        "INSERT INTO session_flags (session_id, context_id, flagged_at, snapshot) VALUES (10, 1, 0, '{}'),"
        " (11, 1, 0, '{}'), (20, 2, 0, '{}');");

    connection.run("DELETE FROM sessions WHERE id = 10");
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_flags WHERE session_id IS NULL AND context_id = 1"), 1)
        << "the flag stays, without its session";

    connection.run("UPDATE contexts SET merged_into = 2 WHERE id = 1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM context_flags"), 2) << "a merge keeps the row and its flags";
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_flags"), 3);

    connection.run("DELETE FROM contexts WHERE id = 1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM context_flags WHERE context_id = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_flags WHERE context_id = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM context_flags WHERE context_id = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_flags WHERE context_id = 2"), 1);
}

// A local time of day on 2024-06-15 (a day without clock changes in any zone we test in).
std::int64_t localTime(int hour)
{
    std::tm parts {};
    parts.tm_year = 2024 - 1900;
    parts.tm_mon = 5;
    parts.tm_mday = 15;
    parts.tm_hour = hour;
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

TEST_F(SchemaTriggerTest, RegistrationQueuesOnlyRealChangesOfSyncedRows)
{
    struct Case {
        const char* change;
        std::vector<Line> queued;
    };
    const std::int64_t midnight = localTime(0);
    const std::int64_t noon = localTime(12);
    const Case cases[] = {
        {"UPDATE contexts SET name = name, status = status, project_id = project_id, pinned = pinned", {}},
        {"UPDATE contexts SET name = 'renamed' WHERE id = 1", {{"context", 1}, {"project", 7}}},
        {"UPDATE contexts SET about = 'about' WHERE id = 2", {{"context", 2}}},
        {"UPDATE contexts SET project_id = NULL WHERE id = 1", {{"context", 1}}},
        {"UPDATE contexts SET pinned = 1 WHERE id = 2", {{"context", 2}}},
        {"UPDATE contexts SET issue_keys = 'X-1', return_activity_id = 1, closed_explicitly = 1, stage = 'broad'", {}},
        {"UPDATE contexts SET last_activity_at = last_activity_at + 60", {}},
        {"UPDATE contexts SET last_activity_at = last_activity_at - 60 WHERE id = 2", {{"context", 2}}},
        {"UPDATE contexts SET status = 'closed', status_changed_at = 9000 WHERE id = 2",
            {{"context", 2}, {"status_change", 3}}},
        {"DELETE FROM contexts WHERE id = 2", {{"context", 2}}},
        {"UPDATE projects SET about = 'about', created_at = 5", {}},
        {"UPDATE projects SET sort_order = 3", {{"project", 7}}},
        {"UPDATE projects SET marks_productive = 0", {{"project", 7}}},
        {"DELETE FROM projects", {{"project", 7}}},
        {"UPDATE sessions SET boundary_reason = 'why', name = name", {}},
        {"UPDATE sessions SET end_at = 99", {{"session", 1}}},
        {"DELETE FROM sessions", {{"session", 1}}},
        {"UPDATE activities SET app = 'other', clues = '[\"x\"]', link_reason = 'why'", {}},
        {"UPDATE activities SET text = 'edited'", {{"activity", 1}}},
        {"UPDATE activities SET context_id = 2", {{"activity", 1}, {"context", 2}}},
        {"UPDATE activities SET context_id = NULL", {{"activity", 1}}},
        {"INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, prompt_version)"
         " VALUES (2, 1, 0, 0, 'a', 't', '[]', 1)",
            {{"activity", 2}}},
        {"DELETE FROM activities", {{"activity", 1}}},
        {"UPDATE context_notes SET text = text, agent = 'codex'", {}},
        {"UPDATE context_notes SET context_id = 2", {{"note", 1}}},
        {"DELETE FROM context_notes", {{"note", 1}}},
        {"UPDATE quick_judgments SET returnable = 0, guess_title = 'g', app_id = 3", {}},
        {"UPDATE quick_judgments SET context_id = NULL", {{"judgment", 1}}},
        {"DELETE FROM quick_judgments", {{"judgment", 1}}},
        {"UPDATE open_context_counts SET productive = productive", {}},
        {"UPDATE open_context_counts SET unproductive = 4", {{"open_count", 5000}}},
        {"DELETE FROM open_context_counts", {{"open_count", 5000}}},
        {"UPDATE context_status_changes SET changed_at = 1 WHERE id = 1", {{"status_change", 1}}},
        {"DELETE FROM frames WHERE id = 1", {{"recorded_day", 20240615}, {"recorded_day", 20240614}}},
        {"DELETE FROM frames WHERE id = 2", {{"recorded_day", 20240615}}},
        {"UPDATE frames SET captured_at = 0, in_dock = 1", {}},
    };
    connection.execute(
        "INSERT INTO projects (id, name, color, icon, created_at) VALUES (7, 'p', 'blue', 'folder', 0);"
        "INSERT INTO contexts (id, productivity, name, created_at, last_activity_at, prompt_version, project_id)"
        " VALUES (1, 'productive', 'one', 100, 100, 1, 7), (2, 'productive', 'two', 100, 100, 1, NULL);"
        "INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (1, 1, 's', 0, 0);"
        "INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id,"
        " prompt_version) VALUES (1, 1, 0, 0, 'a', 't', '[]', 1, 1, 1);"
        "INSERT INTO context_notes (id, context_id, text, created_at) VALUES (1, 1, 'n', 0);"
        "INSERT INTO quick_judgments (id, judged_at, context_id) VALUES (1, 0, 1);"
        "INSERT INTO open_context_counts (recorded_at, productive, unproductive) VALUES (5000, 1, 1);");
    connection.run("INSERT INTO frames (id, captured_at, segment_path, frame_index) VALUES (1, ?, 'a.mp4', 0),"
                   " (2, ?, 'a.mp4', 1)",
        {midnight, noon});
    connection.execute("DELETE FROM registration_queue");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each change starts from the same rows.
        connection.execute("BEGIN");
        connection.execute(c.change);
        EXPECT_THAT(queue(), UnorderedElementsAreArray(c.queued));
        connection.execute("ROLLBACK");
    }
}

TEST_F(SchemaTriggerTest, QueueKeepsOneLinePerRowMovedToItsLatestChange)
{
    connection.execute("INSERT INTO projects (id, name, color, icon, created_at) VALUES (7, 'p', 'blue', 'folder', 0);"
                       "DELETE FROM registration_queue;");
    const auto contextsAndProjects = [&] {
        return connection.query("SELECT kind, record_id FROM registration_queue WHERE kind IN ('context', 'project')"
                                " ORDER BY seq",
            {}, [](const Row& row) { return Line(row.string(0), row.int64(1)); });
    };
    insertContext(1, "open", 100, std::nullopt, 7);
    EXPECT_THAT(contextsAndProjects(), ElementsAre(Line("context", 1), Line("project", 7)));

    const auto seqOfContext
        = [&] { return count("SELECT seq FROM registration_queue WHERE kind = 'context' AND record_id = 1"); };
    connection.execute("DELETE FROM registration_queue WHERE kind = 'project'");
    const auto first = seqOfContext();
    connection.run("UPDATE contexts SET name = 'first' WHERE id = 1");
    const auto second = seqOfContext();
    connection.run("UPDATE contexts SET name = 'second' WHERE id = 1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM registration_queue WHERE kind = 'context'"), 1);
    EXPECT_GT(second, first);
    EXPECT_GT(seqOfContext(), second);
    EXPECT_THAT(contextsAndProjects(), ElementsAre(Line("context", 1), Line("project", 7)));

    connection.execute("DELETE FROM registration_queue;"
                       "INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id,"
                       " prompt_version) VALUES (5, 1, 0, 0, 'a', 't', '[]', 1, 1);");
    EXPECT_THAT(queue(), ElementsAre(Line("activity", 5), Line("context", 1)));
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Database/DatabaseSchema.hpp"
#include "ContextCore/Sync/Registration+Kind.hpp"
#include "ContextCore/Sync/Registration+Schema.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using Row = SQLiteConnection::Row;
using Line = std::pair<std::string, std::int64_t>;
using testing::ElementsAre;
using testing::IsEmpty;

class RegistrationScriptTest : public testing::Test {
protected:
    RegistrationScriptTest() { DatabaseSchema::migrate(connection); }

    std::vector<Line> queue()
    {
        return connection.query("SELECT kind, record_id FROM registration_queue ORDER BY seq", {},
            [](const Row& row) { return Line(row.string(0), row.int64(1)); });
    }

    std::int64_t boundary()
    {
        return connection.query("SELECT " + Registration::judgmentBoundary(), {}, [](const Row& row) {
            return row.int64(0);
        }).at(0);
    }

    void activity(std::int64_t id, std::int64_t start, std::int64_t end, std::optional<std::int64_t> context)
    {
        connection.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id,"
                       " prompt_version) VALUES (?, 1, ?, ?, 'a', 't', '', ?, 1)",
            {id, start, end, context ? SQLiteConnection::Value(*context) : SQLiteConnection::Value(nullptr)});
    }

    test::TemporaryDirectory folder;
    SQLiteConnection connection {folder / "quorvel.sqlite"};
};

TEST(RegistrationKindTest, RawValuesAndGroups)
{
    using Registration::Kind;
    EXPECT_EQ(rawValue(Kind::openCount), "open_count");
    EXPECT_EQ(rawValue(Kind::statusChange), "status_change");
    EXPECT_EQ(rawValue(Kind::recordedDay), "recorded_day");
    for (const auto kind : allCases<Kind>())
        EXPECT_EQ(fromRawValue<Kind>(rawValue(kind)), kind);
    EXPECT_EQ(fromRawValue<Kind>("reopened"), std::nullopt);
    EXPECT_EQ(fromRawValue<Kind>("openCount"), std::nullopt);
    EXPECT_THAT(Registration::recordKinds,
        ElementsAre(Kind::project, Kind::context, Kind::session, Kind::activity, Kind::note));
    EXPECT_THAT(Registration::eventKinds,
        ElementsAre(Kind::judgment, Kind::openCount, Kind::statusChange, Kind::recordedDay));
}

TEST_F(RegistrationScriptTest, JudgmentBoundaryIsTheLastJudgmentAtOrBeforeTheLastActivityEnd)
{
    EXPECT_EQ(boundary(), 0) << "no activities";
    connection.execute("INSERT INTO quick_judgments (id, judged_at) VALUES (1, 100), (2, 200), (3, 300);");
    EXPECT_EQ(boundary(), 0) << "no activities: every judgment counts as current";
    activity(1, 50, 90, std::nullopt);
    EXPECT_EQ(boundary(), 0) << "no judgment before the last activity's end";
    activity(2, 100, 250, 1);
    EXPECT_EQ(boundary(), 200);
    activity(3, 100, 300, 1);
    EXPECT_EQ(boundary(), 300) << "a judgment at the end counts";
}

TEST_F(RegistrationScriptTest, PruneDropsQueuedJudgmentsBeforeTheBoundaryButKeepsDeletions)
{
    connection.execute("INSERT INTO quick_judgments (id, judged_at) VALUES (1, 100), (2, 200), (3, 300);");
    activity(1, 0, 250, 1);
    connection.execute("INSERT INTO registration_queue (kind, record_id) VALUES ('judgment', 99);");
    EXPECT_THAT(queue(), ElementsAre(Line("judgment", 1), Line("judgment", 2), Line("judgment", 3),
                             Line("activity", 1), Line("context", 1), Line("judgment", 99)));
    connection.execute(Registration::pruneJudgmentsScript());
    EXPECT_THAT(queue(), ElementsAre(Line("judgment", 2), Line("judgment", 3), Line("activity", 1),
                             Line("context", 1), Line("judgment", 99)))
        << "judgment 1 is before the boundary 200; the row of 99 is gone, so its deletion stays queued";
}

TEST_F(RegistrationScriptTest, QueueAllQueuesEverythingInUploadOrder)
{
    connection.execute(
        "INSERT INTO projects (id, name, color, icon, created_at, sort_order) VALUES"
        " (1, 'b', 'c', 'i', 0, 2), (2, 'a', 'c', 'i', 0, 1), (3, 'c', 'c', 'i', 0, 1);"
        // Open 10 (recent 500), open 11 (recent 900), closed 12 (recent 950), merged 13.
        "INSERT INTO contexts (id, productivity, name, status, created_at, last_activity_at, prompt_version,"
        " merged_into) VALUES (10, 'productive', 'x', 'open', 0, 500, 1, NULL),"
        " (11, 'productive', 'x', 'open', 0, 900, 1, NULL), (12, 'productive', 'x', 'closed', 0, 950, 1, NULL),"
        " (13, 'productive', 'x', 'open', 0, 990, 1, 10);"
        "INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (21, 11, 's', 0, 0), (20, 10, 's', 0, 0),"
        " (22, 13, 's', 0, 0);"
        "INSERT INTO context_notes (id, context_id, text, created_at) VALUES (40, 10, 'n', 0), (41, 13, 'n', 0);"
        "INSERT INTO open_context_counts (recorded_at, productive, unproductive) VALUES (1000, 1, 0), (2000, 1, 1);"
        "INSERT INTO quick_judgments (id, judged_at) VALUES (50, 100), (51, 400), (52, 800);"
        "INSERT INTO app_site_icon_uploads (kind, key, uploaded) VALUES ('app', 'com.x', 1);"
        "INSERT INTO registration_queue (kind, record_id) VALUES ('note', 999);");
    activity(31, 0, 450, 11);
    activity(30, 0, 100, 10);
    activity(32, 50, 60, std::nullopt);
    activity(33, 70, 80, std::nullopt);
    connection.execute("DELETE FROM context_status_changes;"
                       "INSERT INTO context_status_changes (id, context_id, status, changed_at) VALUES"
                       " (60, 10, 'open', 300), (61, 11, 'open', 300), (62, 12, 'closed', 100);");

    connection.execute(Registration::queueAllScript());
    EXPECT_THAT(queue(),
        ElementsAre(Line("project", 2), Line("project", 3), Line("project", 1), // by sort order, then id
            Line("context", 11), Line("session", 21), Line("activity", 31), // open, most recent first
            Line("context", 10), Line("session", 20), Line("activity", 30), Line("note", 40),
            Line("context", 12), // closed last; the merged context and its children not at all
            Line("activity", 33), Line("activity", 32), // without a context, newest first
            Line("open_count", 2000), Line("open_count", 1000), //
            Line("status_change", 61), Line("status_change", 60), Line("status_change", 62),
            Line("judgment", 52), Line("judgment", 51))) // from the boundary (400) on
        << "the boundary is " << boundary();
    EXPECT_EQ(connection.query("SELECT COUNT(*) FROM app_site_icon_uploads", {}, [](const Row& row) {
        return row.int64(0);
    }).at(0),
        0);
}

} // namespace
} // namespace quorvel

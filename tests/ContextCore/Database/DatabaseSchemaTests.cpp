#include "ContextCore/Database/DatabaseSchema.hpp"

#include <chrono>
#include <fstream>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/ProcessSignal.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

using Row = SQLiteConnection::Row;
using testing::ElementsAre;
using testing::IsEmpty;

const std::filesystem::path goldenSchema
    = test::sourceDirectory() / "tests" / "ContextCore" / "data" / "schema-v9.sql";

// Everything in sqlite_master, ordered by type and name, with the version on top.
std::string schemaDump(SQLiteConnection& connection)
{
    std::string dump = "-- user_version " + std::to_string(DatabaseSchema::version(connection)) + "\n";
    const auto entries = connection.query(
        "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", {}, [](const Row& row) {
            const auto sql = row.optionalString(3);
            const std::string head = "\n-- " + row.string(0) + " " + row.string(1) + " on " + row.string(2);
            return sql ? head + "\n" + *sql + ";\n" : head + " (automatic)\n";
        });
    for (const auto& entry : entries)
        dump += entry;
    return dump;
}

// Compares with the checked-in dump; on a difference writes the actual one beside the build.
void expectGoldenSchema(SQLiteConnection& connection)
{
    const std::string actual = schemaDump(connection);
    if (actual != test::contentsOf(goldenSchema)) {
        const auto written = test::testBinaryDirectory() / "schema-v9.actual.sql";
        std::ofstream(written) << actual;
        ADD_FAILURE() << "the schema differs from " << goldenSchema << "; the actual dump is in " << written;
    }
}

std::int64_t count(SQLiteConnection& connection, const std::string& sql)
{
    return connection.query(sql, {}, [](const Row& row) { return row.int64(0); }).at(0);
}

bool exists(SQLiteConnection& connection, const std::string& name)
{
    return count(connection, "SELECT COUNT(*) FROM sqlite_master WHERE name = '" + name + "'") > 0;
}

std::vector<std::pair<std::string, std::int64_t>> queue(SQLiteConnection& connection)
{
    return connection.query("SELECT kind, record_id FROM registration_queue ORDER BY seq", {},
        [](const Row& row) { return std::pair(row.string(0), row.int64(1)); });
}

// A store as an older build left it: only the first `version` scripts have run.
std::unique_ptr<SQLiteConnection> storeAtVersion(const std::filesystem::path& file, std::int64_t version)
{
    auto connection = std::make_unique<SQLiteConnection>(file);
    for (std::int64_t script = 0; script < version; ++script)
        connection->execute(DatabaseSchema::migrations().at(static_cast<std::size_t>(script)));
    connection->execute("PRAGMA user_version = " + std::to_string(version));
    return connection;
}

TEST(DatabaseSchema, PendingMigrationsFollowTheVersion)
{
    const auto& all = DatabaseSchema::migrations();
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(DatabaseSchema::currentVersion(), 9);
    const std::pair<std::int64_t, std::size_t> cases[]
        = { { -5, 0 }, { 0, 0 }, { 1, 1 }, { 4, 4 }, { 8, 8 }, { 9, 9 }, { 42, 9 } };
    for (const auto& [version, firstPending] : cases) {
        SCOPED_TRACE(version);
        const auto pending = DatabaseSchema::pendingMigrations(version);
        ASSERT_EQ(pending.size(), all.size() - firstPending);
        if (!pending.empty()) {
            EXPECT_EQ(&pending.front(), &all[firstPending]);
        }
    }
}

TEST(DatabaseSchema, EmptyFileMigratesToTheGoldenSchema)
{
    test::TemporaryDirectory folder;
    SQLiteConnection connection(folder / "quorvel.sqlite");
    DatabaseSchema::migrate(connection);
    EXPECT_EQ(DatabaseSchema::version(connection), 9);
    expectGoldenSchema(connection);
    EXPECT_THAT(queue(connection), IsEmpty()) << "scripts 2 and 8 find no contexts to queue";
}

TEST(DatabaseSchema, EveryOlderVersionMigratesToTheGoldenSchema)
{
    for (std::int64_t version = -1; version <= 8; ++version) {
        SCOPED_TRACE(version);
        test::TemporaryDirectory folder;
        const auto connection = storeAtVersion(folder / "quorvel.sqlite", std::max<std::int64_t>(version, 0));
        if (version < 0)
            connection->execute("PRAGMA user_version = " + std::to_string(version));
        DatabaseSchema::migrate(*connection);
        EXPECT_EQ(DatabaseSchema::version(*connection), 9);
        expectGoldenSchema(*connection);
    }
}

TEST(DatabaseSchema, UpToDateOrNewerFileIsLeftAloneWithoutATransaction)
{
    test::TemporaryDirectory folder;
    SQLiteConnection connection(folder / "quorvel.sqlite");
    DatabaseSchema::migrate(connection);
    SQLiteConnection writer(folder / "quorvel.sqlite");
    for (const std::int64_t version : { 9, 12 }) {
        SCOPED_TRACE(version);
        connection.execute("PRAGMA user_version = " + std::to_string(version));
        // Another connection holds the write lock: migrating must not even try to take it.
        writer.execute("BEGIN IMMEDIATE");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NO_THROW(DatabaseSchema::migrate(connection));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        writer.execute("ROLLBACK");
        EXPECT_EQ(DatabaseSchema::version(connection), version);
    }
}

TEST(DatabaseSchema, FailingScriptLeavesTheEarlierVersionIntact)
{
    test::TemporaryDirectory folder;
    const auto connection = storeAtVersion(folder / "quorvel.sqlite", 4);
    // Script 7 creates this table without IF NOT EXISTS.
    connection->execute("CREATE TABLE app_site_icon_uploads (kind TEXT)");
    connection->execute("INSERT INTO context_state VALUES ('registeredTokenHash', 'h')");

    EXPECT_THROW(DatabaseSchema::migrate(*connection), SQLiteConnection::Failure);
    EXPECT_EQ(DatabaseSchema::version(*connection), 4);
    EXPECT_FALSE(exists(*connection, "context_notes")) << "script 5 was rolled back";
    EXPECT_FALSE(exists(*connection, "context_flags")) << "script 6 was rolled back";
    EXPECT_TRUE(exists(*connection, "registration_context_reopen"));
    EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM context_state"), 1);

    connection->execute("DROP TABLE app_site_icon_uploads");
    DatabaseSchema::migrate(*connection);
    expectGoldenSchema(*connection);
}

TEST(DatabaseSchema, RegistrationScriptsRequeueAndForgetOnOldStores)
{
    test::TemporaryDirectory folder;
    const auto connection = storeAtVersion(folder / "quorvel.sqlite", 1);
    const char* insert = "INSERT INTO contexts (id, productivity, name, status, created_at, last_activity_at,"
                         " merged_into, prompt_version, pinned) VALUES (?, 'productive', 'c', ?, 0, 0, ?, 1, ?)";
    const std::vector<std::vector<SQLiteConnection::Value>> contexts = {
        { std::int64_t { 1 }, "open", nullptr, std::int64_t { 1 } }, // pinned and open
        { std::int64_t { 2 }, "closed", nullptr, std::int64_t { 1 } }, // pinned but closed
        { std::int64_t { 3 }, "open", std::int64_t { 4 }, std::int64_t { 1 } }, // merged
        { std::int64_t { 4 }, "open", nullptr, std::int64_t { 0 } },
    };
    for (const auto& values : contexts)
        connection->run(insert, values);
    connection->execute("UPDATE contexts SET status = 'open' WHERE id = 2;" // the old reopen trigger queues a marker
                        "UPDATE contexts SET status = 'closed' WHERE id = 2;"
                        "DELETE FROM registration_queue WHERE kind <> 'reopened';"
                        "INSERT INTO context_state VALUES ('registeredTokenHash', 'h'), ('other', 'kept');");
    ASSERT_THAT(queue(*connection), ElementsAre(std::pair<std::string, std::int64_t>("reopened", 2)));

    connection->execute(DatabaseSchema::migrations()[1]);
    EXPECT_THAT(queue(*connection),
        ElementsAre(
            std::pair<std::string, std::int64_t>("reopened", 2), std::pair<std::string, std::int64_t>("context", 1)))
        << "script 2 queues the pinned, open, unmerged contexts";
    connection->execute("PRAGMA user_version = 2");

    DatabaseSchema::migrate(*connection);
    EXPECT_THAT(queue(*connection),
        ElementsAre(std::pair<std::string, std::int64_t>("context", 1),
            std::pair<std::string, std::int64_t>("context", 2), std::pair<std::string, std::int64_t>("context", 4)))
        << "script 7 drops the markers, script 8 queues every unmerged context";
    EXPECT_FALSE(exists(*connection, "registration_context_reopen"));
    EXPECT_THAT(connection->query("SELECT key FROM context_state", {}, [](const Row& row) { return row.string(0); }),
        ElementsAre("other"));
}

TEST(DatabaseSchema, ProcessesMigratingOneFileAtOnceLeaveOneCurrentSchema)
{
    constexpr int rounds = 3;
    constexpr int processes = 3;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        test::TemporaryDirectory folder;
        const auto file = folder / "quorvel.sqlite";
        test::ProcessSignal start;
        std::vector<std::unique_ptr<test::ChildProcess>> children;
        for (int index = 0; index < processes; ++index)
            children.push_back(std::make_unique<test::ChildProcess>([&] {
                if (!start.wait())
                    return false;
                SQLiteConnection connection(file);
                DatabaseSchema::migrate(connection);
                return DatabaseSchema::version(connection) == 9;
            }));
        start.notify(processes);
        for (auto& child : children)
            EXPECT_TRUE(child->succeeded());

        SQLiteConnection connection(file);
        EXPECT_EQ(DatabaseSchema::version(connection), 9);
        expectGoldenSchema(connection);
    }
}

} // namespace
} // namespace quorvel

#include "ContextCore/Database/SQLiteConnection.hpp"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/ProcessSignal.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using Failure = SQLiteConnection::Failure;
using Row = SQLiteConnection::Row;
using std::chrono::steady_clock;
using testing::ElementsAre;

class SQLiteConnectionTest : public testing::Test {
protected:
    SQLiteConnectionTest() { connection.execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT UNIQUE)"); }

    std::vector<std::string> names()
    {
        return connection.query("SELECT name FROM items ORDER BY id", {}, [](const Row& row) { return row.string(0); });
    }

    test::TemporaryDirectory folder;
    SQLiteConnection connection {folder / "quorvel.sqlite"};
};

// An exception of the caller's own, to see it pass through unchanged.
struct BodyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int fileMode(const std::filesystem::path& file)
{
    struct stat status { };
    if (::stat(file.c_str(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

TEST_F(SQLiteConnectionTest, BindsEveryKindOfValueAndReadsItBack)
{
    connection.execute("CREATE TABLE "
                       "cells (i INTEGER, r REAL, t TEXT, b BLOB, n INTEGER, empty BLOB, korean TEXT, zero TEXT)");
    connection.run("INSERT INTO cells VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {std::int64_t {-9'000'000'000}, 2.5, "a'b", Bytes {0, 1, 255}, nullptr, Bytes {}, "열 수 없음",
            std::string("a\0b", 3)});
    EXPECT_EQ(connection.changes(), 1);
    EXPECT_EQ(connection.lastInsertRowID(), 1);

    struct Read {
        std::int64_t integer;
        std::string text;
        std::optional<Bytes> blob;
        std::optional<std::int64_t> null;
        std::optional<Bytes> empty;
        std::optional<std::string> korean;
        std::string zero;
    };
    const auto rows = connection.query("SELECT i, t, b, n, empty, korean, zero FROM cells", {}, [](const Row& row) {
        return Read {row.int64(0), row.string(1), row.optionalData(2), row.optionalInt64(3), row.optionalData(4),
            row.optionalString(5), row.string(6)};
    });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer, -9'000'000'000);
    EXPECT_EQ(rows[0].text, "a'b");
    EXPECT_EQ(rows[0].blob, (Bytes {0, 1, 255}));
    EXPECT_EQ(rows[0].null, std::nullopt);
    EXPECT_EQ(rows[0].empty, Bytes {}) << "a zero-length blob is an empty buffer, not absent";
    EXPECT_EQ(rows[0].korean, "열 수 없음");
    EXPECT_EQ(rows[0].zero, std::string("a\0b", 3));
    EXPECT_THAT(connection.query("SELECT typeof(empty), typeof(r), r FROM cells", {},
                    [](const Row& row) { return row.string(0) + " " + row.string(1) + " " + row.string(2); }),
        ElementsAre("blob real 2.5"));
    EXPECT_THAT(connection.query("SELECT r, i, r FROM cells", {},
                    [](const Row& row) { return std::tuple(row.real(0), row.real(1), row.optionalReal(2)); }),
        ElementsAre(std::tuple(2.5, -9e9, std::optional(2.5))));
}

TEST_F(SQLiteConnectionTest, NullColumnsReadAsZeroEmptyEpochOrAbsent)
{
    const auto rows = connection.query("SELECT NULL, NULL, NULL, NULL, NULL, NULL, 1700000000", {}, [](const Row& row) {
        EXPECT_EQ(row.int64(0), 0);
        EXPECT_EQ(row.optionalInt64(1), std::nullopt);
        EXPECT_EQ(row.string(2), "");
        EXPECT_EQ(row.optionalString(3), std::nullopt);
        EXPECT_EQ(row.optionalData(4), std::nullopt);
        EXPECT_EQ(row.date(5), Date(0));
        EXPECT_EQ(row.real(0), 0.0);
        EXPECT_EQ(row.optionalReal(1), std::nullopt);
        return row.date(6);
    });
    EXPECT_THAT(rows, ElementsAre(Date(1'700'000'000)));
}

TEST_F(SQLiteConnectionTest, QueriesMapRowsInOrderAndPassReaderErrorsThrough)
{
    for (const char* name : {"a", "b", "c"})
        connection.run("INSERT INTO items (name) VALUES (?)", {name});
    EXPECT_THAT(names(), ElementsAre("a", "b", "c"));
    EXPECT_TRUE(
        connection.query("SELECT id FROM items WHERE name = ?", {"zz"}, [](const Row& row) { return row.int64(0); })
            .empty());

    int calls = 0;
    EXPECT_THROW(connection.query("SELECT name FROM items ORDER BY id", {},
                     [&](const Row&) -> int {
                         if (++calls == 2)
                             throw BodyError("reader");
                         return calls;
                     }),
        BodyError);
    EXPECT_EQ(calls, 2);
    // The statement was finalized: the table can be dropped (no statement holds it open).
    EXPECT_NO_THROW(connection.execute("DROP TABLE items"));
}

TEST_F(SQLiteConnectionTest, FailuresCarryTheExtendedCodeAndMessage)
{
    connection.run("INSERT INTO items (name) VALUES (?)", {"a"});
    struct Case {
        std::string sql;
        std::vector<SQLiteConnection::Value> values;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"INSERT INTO items (name) VALUES (?)", {"a"}, SQLITE_CONSTRAINT_UNIQUE,
            "UNIQUE constraint failed: items.name"},
        {"SELEC 1", {}, SQLITE_ERROR, "near \"SELEC\": syntax error"},
        {"SELECT * FROM missing", {}, SQLITE_ERROR, "no such table: missing"},
        // A statement that yields a row does not finish in one step.
        {"SELECT name FROM items", {}, SQLITE_ROW, "another row available"},
        // Every value must meet a parameter, and every parameter a value.
        {"INSERT INTO items (name) VALUES (?)", {}, SQLITE_RANGE, ""},
        {"INSERT INTO items (name) VALUES (?)", {"b", "c"}, SQLITE_RANGE, ""},
        {"DELETE FROM items", {"a"}, SQLITE_RANGE, ""},
        {"", {}, SQLITE_MISUSE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            connection.run(c.sql, c.values);
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), c.code);
            if (!c.message.empty()) {
                EXPECT_EQ(failure.message(), c.message);
            }
        }
    }
    EXPECT_THAT(names(), ElementsAre("a")) << "a statement with too few or too many values must not run";
    EXPECT_THROW(connection.execute("CREATE TABLE x (a); CREATE TABLE x (a);"), Failure);
    EXPECT_NO_THROW(connection.run("DROP TABLE x")) << "statements before the failing one of a script stay executed";
}

TEST_F(SQLiteConnectionTest, ATextFunctionServesStatementsButNeverTheSchema)
{
    connection.defineTextFunction("shouted", [](std::string_view text) {
        if (text == "fail")
            throw std::runtime_error("cannot shout that");
        return std::string(text) + "!";
    });
    const auto shouted = [&](SQLiteConnection::Value value) {
        return connection.query("SELECT shouted(?)", { std::move(value) },
            [](const Row& row) { return row.optionalString(0); }).at(0);
    };
    EXPECT_EQ(shouted("열 a"), "열 a!");
    EXPECT_EQ(shouted(std::string("a\0b", 3)), std::string("a\0b!", 4));
    EXPECT_EQ(shouted(std::int64_t { 12 }), "12!");
    EXPECT_EQ(shouted(nullptr), std::nullopt);
    try {
        shouted("fail");
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), "cannot shout that");
    }
    // A file's schema runs where any program opens it, without the function.
    EXPECT_THROW(connection.execute("CREATE VIEW loud AS SELECT shouted(name) FROM items; SELECT * FROM loud"), Failure);
}

TEST_F(SQLiteConnectionTest, AStatementRunsAgainWhileStepping_AfterFailing_AndAfterTheSchemaChanged)
{
    connection.run("INSERT INTO items (name) VALUES ('a'), ('b')");
    const auto nested = connection.query("SELECT name FROM items ORDER BY id", {},
        [&](const Row& row) { return row.string(0) + std::to_string(names().size()); });
    EXPECT_THAT(nested, ElementsAre("a2", "b2"));

    const std::string insert = "INSERT INTO items (name) VALUES (?)";
    EXPECT_THROW(connection.run(insert, { std::string("a") }), Failure);
    connection.run(insert, { std::string("c") });
    EXPECT_THROW(connection.query("SELECT name FROM items WHERE id = ?", {}, [](const Row& row) { return row.string(0); }),
        Failure);
    EXPECT_THAT(connection.query("SELECT name FROM items WHERE id = ?", { std::int64_t { 3 } },
                    [](const Row& row) { return row.string(0); }),
        ElementsAre("c"));

    const auto all = [&] { return connection.query("SELECT * FROM items WHERE id = 1", {}, [](const Row& row) { return row.string(2); }); };
    EXPECT_THAT(all(), ElementsAre(""));
    connection.execute("ALTER TABLE items ADD COLUMN note TEXT DEFAULT 'kept'");
    EXPECT_THAT(all(), ElementsAre("kept"));
}

TEST(SQLiteConnectionFailure, DescriptionQuotesAndEscapesTheMessage)
{
    const std::pair<std::string, std::string> cases[] = {
        {"no such table: missing", R"(sqlite("no such table: missing"))"},
        {"near \"x\": it's\tbad\n", R"(sqlite("near \"x\": it\'s\tbad\n"))"},
        {std::string("a\\b\r\0\x1b", 6), R"(sqlite("a\\b\r\0\u{1B}"))"},
        {"열 수 없음", R"(sqlite("열 수 없음"))"},
    };
    for (const auto& [message, description] : cases)
        EXPECT_STREQ(Failure(14, message).what(), description.c_str());
}

TEST_F(SQLiteConnectionTest, TransactionCommitsAndReturnsTheBodysResult)
{
    const auto id = connection.transaction([&] {
        connection.run("INSERT INTO items (name) VALUES (?)", {"a"});
        return connection.lastInsertRowID();
    });
    EXPECT_EQ(id, 1);
    EXPECT_THAT(names(), ElementsAre("a"));
}

TEST_F(SQLiteConnectionTest, NestedTransactionJoinsAndAnInnerErrorRollsBackTheWhole)
{
    EXPECT_THROW(connection.transaction([&](SQLiteConnection::Transaction& outer) {
        EXPECT_TRUE(outer.isOutermost());
        connection.run("INSERT INTO items (name) VALUES (?)", {"outer"});
        // A second "BEGIN IMMEDIATE" would fail here: the inner call joins instead.
        connection.transaction([&](SQLiteConnection::Transaction& inner) {
            EXPECT_FALSE(inner.isOutermost());
            connection.run("INSERT INTO items (name) VALUES (?)", {"inner"});
            throw BodyError("inner");
        });
    }),
        BodyError);
    EXPECT_TRUE(names().empty());

    connection.transaction([&] {
        connection.transaction([&] { connection.run("INSERT INTO items (name) VALUES (?)", {"inner"}); });
        connection.run("INSERT INTO items (name) VALUES (?)", {"outer"});
    });
    EXPECT_THAT(names(), ElementsAre("inner", "outer"));
    // No transaction is left open: the next one begins afresh.
    connection.transaction([](SQLiteConnection::Transaction& scope) { EXPECT_TRUE(scope.isOutermost()); });
}

TEST_F(SQLiteConnectionTest, FailedCommitRollsBackAndLeavesNoTransactionOpen)
{
    connection.execute("PRAGMA foreign_keys = ON;"
                       "CREATE TABLE parents (id INTEGER PRIMARY KEY);"
                       "CREATE TABLE children (parent INTEGER REFERENCES parents (id) DEFERRABLE INITIALLY DEFERRED);");
    try {
        connection.transaction([&] { connection.run("INSERT INTO children VALUES (?)", {std::int64_t {7}}); });
        ADD_FAILURE() << "the commit should fail";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    EXPECT_TRUE(
        connection.query("SELECT parent FROM children", {}, [](const Row& row) { return row.int64(0); }).empty());
    connection.transaction([](SQLiteConnection::Transaction& scope) { EXPECT_TRUE(scope.isOutermost()); });
}

TEST_F(SQLiteConnectionTest, CommittedChangeHandlerRunsOnceAfterTheOutermostCommitThatMarkedAChange)
{
    std::vector<std::string> seen;
    connection.setCommittedChangeHandler([&] { seen.push_back(names().empty() ? "empty" : names().back()); });

    connection.transaction([&] { connection.run("INSERT INTO items (name) VALUES (?)", {"unmarked"}); });
    EXPECT_TRUE(seen.empty());

    connection.transaction([&] {
        connection.transaction([&](SQLiteConnection::Transaction& inner) {
            connection.run("INSERT INTO items (name) VALUES (?)", {"inner"});
            inner.markChanged();
        });
        connection.transaction([&](SQLiteConnection::Transaction& inner) { inner.markChanged(); });
        EXPECT_TRUE(seen.empty()) << "nothing is announced before the outermost commit";
    });
    EXPECT_THAT(seen, ElementsAre("inner")) << "once, after the commit, for marks from nested bodies";

    EXPECT_THROW(connection.transaction([&](SQLiteConnection::Transaction& scope) {
        scope.markChanged();
        throw BodyError("rolled back");
    }),
        BodyError);
    connection.transaction([&] {});
    EXPECT_THAT(seen, ElementsAre("inner")) << "a rollback forgets the mark";
}

TEST(SQLiteConnectionOpen, FailsWithTheOpensCodeWhenTheFolderIsMissing)
{
    test::TemporaryDirectory folder;
    try {
        SQLiteConnection connection(folder / "missing" / "quorvel.sqlite");
        ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), SQLITE_CANTOPEN);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(SQLiteConnectionOpen, FailsOnAFileThatIsNoDatabase)
{
    test::TemporaryDirectory folder;
    {
        std::ofstream(folder / "quorvel.sqlite") << std::string(4096, 'x');
    }
    try {
        SQLiteConnection connection(folder / "quorvel.sqlite");
        ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), SQLITE_NOTADB);
    }
}

TEST(SQLiteConnectionOpen, CreatesTheStoreAndItsLogFilesPrivateInWALMode)
{
    test::TemporaryDirectory folder;
    const auto file = folder / "quorvel.sqlite";
    const mode_t previous = ::umask(022);
    {
        SQLiteConnection connection(file);
        connection.execute("CREATE TABLE t (a)");
        EXPECT_THAT(connection.query("PRAGMA journal_mode", {}, [](const Row& row) { return row.string(0); }),
            ElementsAre("wal"));
        EXPECT_THAT(connection.query("PRAGMA busy_timeout", {}, [](const Row& row) { return row.int64(0); }),
            ElementsAre(5000));
        for (const char* suffix : {"", "-wal", "-shm"}) {
            SCOPED_TRACE(suffix);
            EXPECT_EQ(fileMode(file.string() + suffix), 0600);
        }
    }
    ::umask(previous);
}

// A rollback-journal file whose write lock another process holds: switching it to WAL needs
// that lock.
class SQLiteConnectionLockTest : public testing::Test {
protected:
    SQLiteConnectionLockTest()
    {
        sqlite3* handle = nullptr;
        sqlite3_open(file.c_str(), &handle);
        sqlite3_exec(handle, "CREATE TABLE t (a)", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }

    // Holds "BEGIN IMMEDIATE" in a child process until released or `limit` passed.
    std::unique_ptr<test::ChildProcess> holdWriteLock(std::chrono::milliseconds limit)
    {
        auto child = std::make_unique<test::ChildProcess>([&] {
            sqlite3* handle = nullptr;
            if (sqlite3_open(file.c_str(), &handle) != SQLITE_OK
                || sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                return false;
            locked.notify();
            release.wait(limit);
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            return sqlite3_close(handle) == SQLITE_OK;
        });
        EXPECT_TRUE(locked.wait());
        return child;
    }

    test::TemporaryDirectory folder;
    std::filesystem::path file = folder / "quorvel.sqlite";
    test::ProcessSignal locked;
    test::ProcessSignal release;
};

TEST_F(SQLiteConnectionLockTest, OpenWaitsForAnotherProcessToReleaseTheFile)
{
    const auto holder = holdWriteLock(std::chrono::milliseconds(800));
    const auto start = steady_clock::now();
    SQLiteConnection connection(file);
    EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_THAT(
        connection.query("PRAGMA journal_mode", {}, [](const Row& row) { return row.string(0); }), ElementsAre("wal"));
    EXPECT_TRUE(holder->succeeded());
}

TEST_F(SQLiteConnectionLockTest, OpenFailsBusyAfterFiveSecondsWhileAnotherProcessHoldsTheFile)
{
    const auto holder = holdWriteLock(std::chrono::seconds(30));
    const auto start = steady_clock::now();
    try {
        SQLiteConnection connection(file);
        ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), SQLITE_BUSY);
        EXPECT_STREQ(failure.what(), R"(sqlite("database is locked"))");
    }
    const auto waited = steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    EXPECT_LT(waited, std::chrono::seconds(20));
    release.notify();
    EXPECT_TRUE(holder->succeeded());
}

} // namespace
} // namespace quorvel

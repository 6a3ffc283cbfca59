#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <future>
#include <system_error>
#include <thread>

#include "ContextCore/Database/DatabaseSchema.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "Foundation/Runtime.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::Optional;

int fileMode(const std::filesystem::path& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

class ContextStoreTest : public test::StoreFixture {
protected:
    void markChange()
    {
        store->transaction([&](SQLiteConnection::Transaction& transaction) { transaction.markChanged(); });
    }
};

TEST_F(ContextStoreTest, OpeningCreatesPrivateFoldersAndAMigratedFile)
{
    EXPECT_EQ(fileMode(storeFile.parent_path()), 0700);
    EXPECT_EQ(fileMode(storeFile), 0600);
    EXPECT_EQ(DatabaseSchema::version(*db), DatabaseSchema::currentVersion());
    store->setStateValue(StateKeys::usageInstallID(), std::string("x")); // a write makes the log files
    EXPECT_EQ(fileMode(storeFile.string() + "-wal"), 0600);
    EXPECT_EQ(fileMode(storeFile.string() + "-shm"), 0600);
}

TEST_F(ContextStoreTest, OpeningFillsInMissingAppNamesAndAsksAgainNextTime)
{
    db->run("INSERT INTO apps (bundle_id, name) VALUES ('com.example.known', NULL), ('com.example.unknown', NULL), "
            "('com.example.named', 'Named')");
    askedNames.clear();
    const auto reopened = ContextStore::open(storeFile, [&](const std::string& bundleID) -> std::optional<std::string> {
        askedNames.push_back(bundleID);
        if (bundleID == "com.example.known")
            return "Known";
        return std::nullopt;
    });
    EXPECT_THAT(askedNames, ElementsAre("com.example.known", "com.example.unknown"));
    const auto names = db->query("SELECT name FROM apps ORDER BY id", {},
        [](const SQLiteConnection::Row& row) { return row.optionalString(0); });
    EXPECT_THAT(names, ElementsAre(Optional(std::string("Known")), std::nullopt, Optional(std::string("Named"))));

    askedNames.clear();
    ContextStore::open(storeFile, [&](const std::string& bundleID) -> std::optional<std::string> {
        askedNames.push_back(bundleID);
        return std::nullopt;
    });
    EXPECT_THAT(askedNames, ElementsAre("com.example.unknown"));
}

TEST_F(ContextStoreTest, AFailureToFillInAppNamesDoesNotFailTheOpening)
{
    db->run("INSERT INTO apps (bundle_id, name) VALUES ('com.example.known', NULL)");
    db->execute("CREATE TRIGGER refuse_names BEFORE UPDATE ON apps BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto reopened
        = ContextStore::open(storeFile, [](const std::string&) { return std::optional<std::string>("Known"); });
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->context(1), std::nullopt);
    EXPECT_EQ(value("SELECT COUNT(*) FROM apps WHERE name IS NULL"), 1);
}

TEST_F(ContextStoreTest, AStoreOpenedWhileAnotherProgramHoldsTheWriteLockFinishesOpeningAtItsNextUse)
{
    const auto otherFile = folder / "other" / "quorvel.sqlite";
    std::filesystem::create_directories(otherFile.parent_path());
    SQLiteConnection other(otherFile); // in WAL mode, not migrated
    other.execute("BEGIN IMMEDIATE");

    const auto busyStore = ContextStore::open(otherFile, {}); // waits out the busy timeout
    ASSERT_NE(busyStore, nullptr);
    EXPECT_EQ(DatabaseSchema::version(other), 0);

    other.execute("COMMIT");
    busyStore->setStateValue(StateKeys::highestDeletedContext(), std::int64_t { 4 });
    EXPECT_EQ(busyStore->stateValue(StateKeys::highestDeletedContext()), 4);
    EXPECT_EQ(DatabaseSchema::version(other), DatabaseSchema::currentVersion());
}

TEST_F(ContextStoreTest, OpeningFailsWhenTheFileCannotBeOpened)
{
    std::filesystem::create_directories(folder / "taken" / "quorvel.sqlite");
    EXPECT_THROW(ContextStore::open(folder / "taken" / "quorvel.sqlite", {}), SQLiteConnection::Failure);
}

TEST_F(ContextStoreTest, TheOpenerOfTheAppsFindsTheStoreInTheSupportFolderOrGivesNone)
{
    const auto opened = openContextStore(folder / "Quorvel", {});
    ASSERT_NE(opened.store, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / "Quorvel" / "quorvel.sqlite"));
    EXPECT_EQ(opened.failure, std::nullopt);
    std::filesystem::create_directories(folder / "Broken" / "quorvel.sqlite");
    const auto broken = openContextStore(folder / "Broken", {});
    EXPECT_EQ(broken.store, nullptr);
    ASSERT_TRUE(broken.failure);
    EXPECT_NE(broken.failure->description, "");
}

// Why a store would not open, by what was in its place: the kind the user is told of.
TEST_F(ContextStoreTest, AStoreThatWouldNotOpenSaysWhatKindOfFailureStoppedIt)
{
    using Kind = StoreFailure::Kind;
    const auto failureOf = [&](const std::string& name, const std::function<void(const std::filesystem::path&)>& make) {
        const auto support = folder / name;
        std::filesystem::create_directories(support);
        make(support / "quorvel.sqlite");
        const auto opened = openContextStore(support, {});
        EXPECT_EQ(opened.store, nullptr) << name;
        return opened.failure.value_or(StoreFailure { Kind::other, "it opened" });
    };
    const auto written = [](std::string text) {
        return [text](const std::filesystem::path& file) { std::ofstream(file) << text; };
    };
    EXPECT_EQ(failureOf("text", written("not a store at all, just words")).kind, Kind::notAStore);
    EXPECT_EQ(failureOf("damaged", written(std::string("SQLite format 3") + '\0' + std::string(200, '\x7f'))).kind,
        Kind::notAStore);
    EXPECT_EQ(failureOf("folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }).kind,
        Kind::notAStore);
    // The support folder cannot be made where a file stands on its way.
    std::ofstream(folder / "file") << "in the way";
    const auto blocked = openContextStore(folder / "file" / "Quorvel", {});
    EXPECT_EQ(blocked.store, nullptr);
    ASSERT_TRUE(blocked.failure);
    EXPECT_EQ(blocked.failure->kind, Kind::missing) << blocked.failure->description;

    EXPECT_EQ(StoreFailure::of(SQLiteConnection::Failure(SQLITE_BUSY, "database is locked")).kind, Kind::busy);
    EXPECT_EQ(StoreFailure::of(SQLiteConnection::Failure(SQLITE_FULL, "database or disk is full")).kind, Kind::diskFull);
    EXPECT_EQ(StoreFailure::of(SQLiteConnection::Failure(SQLITE_CANTOPEN, "unable to open database file", EACCES)).kind,
        Kind::noPermission);
    EXPECT_EQ(StoreFailure::of(SQLiteConnection::Failure(SQLITE_READONLY, "attempt to write a readonly database")).kind,
        Kind::noPermission);
    EXPECT_EQ(StoreFailure::of(std::filesystem::filesystem_error("cannot create folder", folder.path(),
                                   std::error_code(ENOSPC, std::generic_category())))
                  .kind,
        Kind::diskFull);
    EXPECT_EQ(StoreFailure::of(std::runtime_error("something else")).kind, Kind::other);
}

TEST_F(ContextStoreTest, OtherCodeWorksOnTheStoresConnectionOneCallAtATime)
{
    const auto count = store->withConnection([](SQLiteConnection& connection) {
        connection.run("INSERT INTO context_state (key, value) VALUES ('k', 'v')");
        return connection.changes();
    });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(store->stateString(textStateKey("k")), "v");

    SQLiteConnection fresh(folder / "fresh.sqlite");
    ContextStore::migrate(fresh);
    EXPECT_EQ(DatabaseSchema::version(fresh), DatabaseSchema::currentVersion());
}

TEST_F(ContextStoreTest, StateValuesRoundTripThroughTheirCodecs)
{
    const auto when = dateStateKey("when");
    store->setStateValue(when, Date(1700000000.25));
    EXPECT_EQ(store->stateDate(when), Date(1700000000.25));
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_state WHERE key = 'when' AND value = '1700000000.25'"), 1);
    store->setStateValue(when, Date(1700000000));
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_state WHERE key = 'when' AND value = '1700000000.0'"), 1);

    const auto set = textSetStateKey("set");
    store->setStateValue(set, std::set<std::string> { "b:2", "a:1" });
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_state WHERE key = 'set' AND value = 'a:1,b:2'"), 1);
    EXPECT_EQ(store->stateStringSet(set), (std::set<std::string> { "a:1", "b:2" }));

    store->setStateValue(StateKeys::registeredTokenHash(), std::string("abc,def"));
    EXPECT_EQ(store->stateString(StateKeys::registeredTokenHash()), "abc,def");
    store->setStateValue(StateKeys::highestDeletedContext(), std::int64_t { -12 });
    EXPECT_EQ(store->stateInt64(StateKeys::highestDeletedContext()), -12);

    AIMemory memory;
    memory.general = { "Works on the billing service" };
    store->setStateValue(StateKeys::aiMemory(), memory);
    EXPECT_EQ(store->stateAIMemory(StateKeys::aiMemory()), memory);
    db->run("UPDATE context_state SET value = '{}' WHERE key = 'aiMemory'");
    EXPECT_EQ(store->stateAIMemory(StateKeys::aiMemory()), std::nullopt);

    store->removeStateValue("set");
    EXPECT_EQ(store->stateStringSet(set), std::nullopt);
    EXPECT_EQ(store->stateDate(dateStateKey("missing")), std::nullopt);
}

TEST_F(ContextStoreTest, StoredTextsThatTheCodecCannotReadGiveNothing)
{
    db->run("INSERT INTO context_state (key, value) VALUES ('seconds', '1700000000'), ('word', 'soon'), "
            "('plus', '+42'), ('number', '4.5')");
    EXPECT_EQ(store->stateDate(dateStateKey("seconds")), Date(1700000000));
    EXPECT_EQ(store->stateDate(dateStateKey("word")), std::nullopt);
    EXPECT_EQ(store->stateInt64(int64StateKey("plus")), 42);
    EXPECT_EQ(store->stateInt64(int64StateKey("number")), std::nullopt);
    EXPECT_EQ(store->stateInt64(int64StateKey("word")), std::nullopt);
}

TEST_F(ContextStoreTest, AChangeIsAnnouncedOnceAfterTheOutermostCommit)
{
    markChange();
    EXPECT_EQ(changeNotices(), 1);

    store->transaction([&](SQLiteConnection::Transaction& outer) {
        store->transaction([&](SQLiteConnection::Transaction& inner) {
            EXPECT_FALSE(inner.isOutermost());
            inner.markChanged();
        });
        EXPECT_EQ(changeNotices(), 1); // the outer transaction still holds the change
        EXPECT_TRUE(outer.isOutermost());
    });
    EXPECT_EQ(changeNotices(), 2);

    store->transaction([] {});
    EXPECT_EQ(changeNotices(), 2);
}

TEST_F(ContextStoreTest, ChangesAreAnnouncedOnceTheOperationReleasedTheStore)
{
    store->withConnection([&](SQLiteConnection&) {
        markChange();
        markChange();
        EXPECT_EQ(changeNotices(), 0); // the operation still holds the store
    });
    EXPECT_EQ(changeNotices(), 2);

    // An observer that waits for another thread's store call finds the store free.
    std::promise<std::optional<std::string>> read;
    std::thread reader;
    std::optional<std::string> seen;
    const auto observer
        = center->addObserver(ContextStore::didChangeNotification, std::nullopt, [&](const Notification&) {
              reader = std::thread([&] { read.set_value(store->stateString(StateKeys::usageInstallID())); });
              auto answer = read.get_future();
              if (answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
                  seen = answer.get();
          });
    store->transaction([&](SQLiteConnection::Transaction& transaction) {
        store->setStateValue(StateKeys::usageInstallID(), std::string("id"));
        transaction.markChanged();
    });
    reader.join();
    EXPECT_EQ(seen, "id");
}

TEST_F(ContextStoreTest, ARolledBackChangeIsNotAnnounced)
{
    EXPECT_THROW(store->transaction([&](SQLiteConnection::Transaction& transaction) {
        store->setStateValue(StateKeys::usageInstallID(), std::string("lost"));
        transaction.markChanged();
        throw std::runtime_error("no");
    }),
        std::runtime_error);
    EXPECT_EQ(changeNotices(), 0);
    EXPECT_EQ(store->stateString(StateKeys::usageInstallID()), std::nullopt);
}

TEST_F(ContextStoreTest, AnObserverOfTheChangeSeesTheCommittedRowsFromAnotherConnection)
{
    std::optional<std::int64_t> seen;
    const auto observer = center->addObserver(ContextStore::didChangeNotification, std::nullopt,
        [&](const Notification&) { seen = value("SELECT COUNT(*) FROM context_state WHERE key = 'usageInstallID'"); });
    store->transaction([&](SQLiteConnection::Transaction& transaction) {
        store->setStateValue(StateKeys::usageInstallID(), std::string("id"));
        transaction.markChanged();
    });
    EXPECT_EQ(seen, 1);
}

TEST_F(ContextStoreTest, CoroutinesReachTheStoreThroughTheWorkerPool)
{
    store->setStateValue(StateKeys::usageInstallID(), std::string("id"));
    auto read = [](std::shared_ptr<ContextStore> store) -> boost::asio::awaitable<std::optional<std::string>> {
        co_return co_await store->call(
            [](ContextStore& store) { return store.stateString(StateKeys::usageInstallID()); });
    };
    EXPECT_EQ(test::blockOn(Runtime::shared().executor(), read(store)), "id");
}

TEST_F(ContextStoreTest, ContextIsAbsentForAMergedContext)
{
    insertContext({ .id = 1, .name = "Kept" });
    insertContext({ .id = 2, .name = "Merged", .mergedInto = 1 });
    EXPECT_EQ(store->context(1)->name, "Kept");
    EXPECT_EQ(store->context(2), std::nullopt);
    EXPECT_EQ(store->context(3), std::nullopt);
}

TEST_F(ContextStoreTest, QueryDateReadsTheFirstColumnOfTheFirstRow)
{
    insertContext({ .id = 1, .createdAt = 500 });
    EXPECT_EQ(store->queryDate("SELECT created_at FROM contexts WHERE id = ?", 1), Date(500));
    EXPECT_EQ(store->queryDate("SELECT created_at FROM contexts WHERE id = ?", 2), std::nullopt);
    EXPECT_EQ(store->queryDate("SELECT MAX(created_at) FROM contexts WHERE id > 5"), std::nullopt);
}

TEST_F(ContextStoreTest, LastActivityReachesTheLastFrameBeforeTheScreenMovedOn)
{
    insertContext({ .id = 1, .lastActivityAt = 0 });
    insertContext({ .id = 2 });
    insertActivity(1, 1, wholeHour - 600, wholeHour);
    insertJudgment(1, wholeHour + 300, 1);
    for (double at = wholeHour + 300; at < wholeHour + 1200; at += 7)
        insertFrame(at);

    store->refreshLastActivity(1);
    EXPECT_EQ(store->context(1)->lastActivityAt, Date(wholeHour + 300)); // no later judgment yet

    insertJudgment(2, wholeHour + 1200, 2);
    store->refreshLastActivity(1);
    EXPECT_EQ(store->context(1)->lastActivityAt, Date(wholeHour + 300 + 7 * 128)); // the last frame before 10:20
}

TEST_F(ContextStoreTest, LastActivityOfAHandMadeContextCountsItsLastStatusChangeAndMayGoDown)
{
    insertContext({ .id = 1, .lastActivityAt = wholeHour, .statusChangedAt = wholeHour - 60, .detected = false });
    insertContext({ .id = 2, .lastActivityAt = wholeHour, .detected = false });
    insertContext({ .id = 3, .lastActivityAt = wholeHour, .statusChangedAt = wholeHour + 60 });
    store->refreshLastActivity(1);
    store->refreshLastActivity(2);
    store->refreshLastActivity(3);
    EXPECT_EQ(store->context(1)->lastActivityAt, Date(wholeHour - 60));
    EXPECT_EQ(store->context(2)->lastActivityAt, Date(0));
    EXPECT_EQ(store->context(3)->lastActivityAt, Date(0));

    store->raiseLastActivity(2, Date(wholeHour + 0.9));
    store->raiseLastActivity(2, Date(wholeHour - 1));
    EXPECT_EQ(store->context(2)->lastActivityAt, Date(wholeHour));
}

TEST_F(ContextStoreTest, TheMoveOnJudgmentWithoutAFrameBeforeItRaisesToItsOwnTime)
{
    insertContext({ .id = 1 });
    insertJudgment(1, wholeHour, 1);
    insertJudgment(2, wholeHour + 90, std::nullopt);
    store->refreshLastActivity(1);
    EXPECT_EQ(store->context(1)->lastActivityAt, Date(wholeHour + 90));
}

} // namespace
} // namespace quorvel

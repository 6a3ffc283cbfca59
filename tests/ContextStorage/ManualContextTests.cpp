#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "ContextStorage/ContextStoreError.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"
#include "tests/support/LogRecorder.hpp"

namespace quorvel {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using namespace test::StoreRows;

class ManualContextTest : public test::StoreFixture {
protected:
    std::int64_t create(const std::string& name = "Write the report",
        ContextProductivity productivity = ContextProductivity::productive,
        const ContextStore::ProjectChoice& project = std::nullopt, std::optional<bool> pinned = std::nullopt)
    {
        return store->createContext(name, " about ", productivity, project, pinned, Date(1000.4));
    }
    std::optional<std::int64_t> field(std::int64_t id, const std::string& name)
    {
        return value("SELECT " + name + " FROM contexts WHERE id = " + std::to_string(id));
    }
    std::string text(const std::string& sql)
    {
        return db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.string(0); }).front();
    }
    void setHighestDeleted(std::int64_t id)
    {
        db->run("INSERT OR REPLACE INTO context_state (key, value) VALUES ('highestDeletedContext', ?)",
            { std::to_string(id) });
    }
};

TEST_F(ManualContextTest, AContextMadeByHandIsOpenNamedByTheUserAndAwaitsConsolidation)
{
    const std::int64_t id = create("  Write the report ABC-12 \n", ContextProductivity::productive);
    EXPECT_EQ(id, 1);
    const auto record = store->context(id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "Write the report ABC-12");
    EXPECT_EQ(record->about, " about ");
    EXPECT_THAT(record->issueKeys, ElementsAre("ABC-12"));
    EXPECT_TRUE(record->isOpen());
    EXPECT_TRUE(record->isPinned);
    EXPECT_TRUE(record->isNameSetByUser);
    EXPECT_FALSE(record->isDetected);
    EXPECT_EQ(record->createdAt, Date(1000));
    EXPECT_EQ(field(id, "status_changed_at"), 1001);
    EXPECT_EQ(field(id, "prompt_version"), 0);
    EXPECT_EQ(field(id, "project_set_by_user"), 0);
    EXPECT_EQ(text("SELECT from_productivity || '>' || to_productivity FROM productivity_corrections"),
        "productive>productive");
    EXPECT_EQ(store->manualContextsAwaitingConsolidation(), (std::set<std::int64_t> { 1 }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM quiet_open_contexts"), 1);
    EXPECT_EQ(changeNotices(), 1);

    const std::int64_t unproductive = create("Browse", ContextProductivity::unproductive);
    EXPECT_FALSE(store->context(unproductive)->isPinned);
    EXPECT_FALSE(store->context(create("Pinned no", ContextProductivity::productive, std::nullopt, false))->isPinned);
}

TEST_F(ManualContextTest, ProjectChoicesAndRefusals)
{
    insertProject(*db, 4, "Project");
    const std::int64_t withProject = create("A", ContextProductivity::productive, std::optional<std::int64_t>(4));
    EXPECT_EQ(field(withProject, "project_id"), 4);
    EXPECT_EQ(field(withProject, "project_set_by_user"), 1);
    const std::int64_t explicitNone
        = create("B", ContextProductivity::productive, std::optional<std::int64_t>(std::nullopt));
    EXPECT_EQ(field(explicitNone, "project_id"), std::nullopt);
    EXPECT_EQ(field(explicitNone, "project_set_by_user"), 1);

    const int notices = changeNotices();
    for (const auto& attempt : std::vector<std::function<void()>> {
             [&] { create(" \n\t "); },
             [&] { create("C", ContextProductivity::productive, std::optional<std::int64_t>(99)); },
         }) {
        try {
            attempt();
            ADD_FAILURE() << "no error";
        } catch (const ContextStoreError& error) {
            EXPECT_EQ(error.code(), ContextStoreError::Code::valueNotFound);
            EXPECT_EQ(error.number(), 4865);
        }
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts"), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM productivity_corrections"), 2);
    EXPECT_EQ(changeNotices(), notices);
}

TEST_F(ManualContextTest, NewIdsStayAboveEveryIdInUseOrDeleted)
{
    for (std::int64_t id = 1; id <= 10; ++id)
        insertContext({ .id = id });
    EXPECT_EQ(create(), 11);
    setHighestDeleted(15);
    EXPECT_EQ(create(), 16);
}

TEST_F(ManualContextTest, PhoneContextsAreCreatedOnceUnderTheirOwnIds)
{
    insertProject(*db, 4, "Project");
    const std::vector<MobileContext> contexts {
        { 20, " Phone work ", "productive", 1'500'000, 4, true },
        { 21, "Unknown project", "unproductive", 2'000'000, 99, true },
        { 22, "Bad", "maybe", 0, std::nullopt, false },
        { 23, "  ", "productive", 0, std::nullopt, false },
        { 24, "No project chosen", "productive", 0, 4, false },
    };
    EXPECT_EQ(store->importMobileContexts(contexts), 3);
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_THAT(column("SELECT id FROM contexts ORDER BY id"), ElementsAre(20, 21, 24));
    EXPECT_THAT(
        column("SELECT context_id FROM mobile_context_imports ORDER BY context_id"), ElementsAre(20, 21, 22, 23, 24));
    EXPECT_EQ(store->context(20)->name, "Phone work");
    EXPECT_EQ(store->context(20)->about, "");
    EXPECT_EQ(store->context(20)->createdAt, Date(1500));
    EXPECT_EQ(field(20, "project_id"), 4);
    EXPECT_EQ(field(21, "project_id"), std::nullopt);
    EXPECT_EQ(field(21, "project_set_by_user"), 0);
    EXPECT_EQ(field(24, "project_set_by_user"), 0);
    EXPECT_EQ(store->context(21)->productivity, ContextProductivity::unproductive);

    EXPECT_EQ(store->importMobileContexts(contexts), 0);
    EXPECT_EQ(changeNotices(), 1);
    // A deleted phone context does not come back.
    db->run("DELETE FROM contexts WHERE id = 20");
    EXPECT_EQ(store->importMobileContexts({ contexts.front() }), 0);
    EXPECT_EQ(store->importMobileContexts({}), 0);
}

TEST_F(ManualContextTest, PhoneIdsThisStoreCannotTakeAreLeftToBeTriedAgain)
{
    insertContext({ .id = 30 });
    setHighestDeleted(40);
    const std::vector<MobileContext> refused {
        { 0, "Zero", "productive", 0, std::nullopt, false },
        { -5, "Negative", "productive", 0, std::nullopt, false },
        { 30, "In use", "productive", 0, std::nullopt, false },
        { 35, "Deleted id", "productive", 0, std::nullopt, false },
        { 40, "Highest deleted id", "productive", 0, std::nullopt, false },
        { ContextStore::largestImportedID + 1, "Too large", "productive", 0, std::nullopt, false },
        { std::numeric_limits<std::int64_t>::max(), "Largest", "productive", 0, std::nullopt, false },
    };
    test::LogRecorder log;
    EXPECT_EQ(store->importMobileContexts(refused), 0);
    EXPECT_THAT(column("SELECT id FROM contexts"), ElementsAre(30));
    EXPECT_THAT(column("SELECT context_id FROM mobile_context_imports"), IsEmpty());
    EXPECT_EQ(changeNotices(), 0);
    // Each sync tries them again, but each refused id is logged once.
    EXPECT_EQ(store->importMobileContexts(refused), 0);
    const auto refusals = log.messagesContaining("made on the phone is not taken up");
    EXPECT_EQ(refusals.size(), refused.size());
    EXPECT_THAT(refusals,
        Contains("The context 35 made on the phone is not taken up: its id is the id of a deleted context"));

    // Later contexts are still made above everything, and the largest phone id leaves room.
    EXPECT_EQ(
        store->importMobileContexts({ { ContextStore::largestImportedID, "Far", "productive", 0, {}, false } }), 1);
    EXPECT_EQ(create(), ContextStore::largestImportedID + 1);
    // A refused id whose obstacle is gone is taken up when it comes again.
    db->run("DELETE FROM contexts WHERE id = 30");
    setHighestDeleted(0);
    EXPECT_EQ(store->importMobileContexts({ refused[2] }), 1);
}

TEST_F(ManualContextTest, PhoneRequestsCloseReopenAndPin)
{
    insertContext({ .id = 1, .status = "closed", .statusChangedAt = 500 });
    insertContext({ .id = 2, .mergedInto = 3 });
    insertContext({ .id = 3, .lastActivityAt = now.secondsSince1970() });

    store->applyMobileContextChanges({ { 1, MobileContextChange::Status::closed, std::nullopt, 600'000 },
        { 99, MobileContextChange::Status::open, std::nullopt, 600'000 } });
    EXPECT_EQ(changeNotices(), 0);

    store->applyMobileContextChanges({ { 1, MobileContextChange::Status::open, std::nullopt, 1'699'999'000'500 },
        { 2, std::nullopt, true, 1'699'999'000'000 } });
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_TRUE(store->context(1)->isOpen());
    EXPECT_EQ(field(1, "status_changed_at"), 1'699'999'001);
    EXPECT_TRUE(store->context(3)->isPinned);
    EXPECT_THAT(column("SELECT context_id FROM quiet_open_contexts"), ElementsAre(1));
}

TEST_F(ManualContextTest, ManualContextsWithActivitiesAfterTheLastConsolidation)
{
    const std::int64_t first = create("First");
    const std::int64_t second = create("Second");
    create("Third");
    insertActivity(1, first, 100, 200);
    insertActivity(2, second, 300, 400);
    EXPECT_EQ(store->manualContextsWithNewActivities(), (std::set<std::int64_t> { first, second }));
    store->setStateValue(StateKeys::lastConsolidation(), Date(200.5));
    EXPECT_EQ(store->manualContextsWithNewActivities(), (std::set<std::int64_t> { second }));
}

} // namespace
} // namespace quorvel

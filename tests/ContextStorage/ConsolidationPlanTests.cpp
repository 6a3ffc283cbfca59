#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace test::StoreRows;

using Ids = std::vector<std::optional<std::int64_t>>;

using ConsolidationPlanTest = test::StoreFixture;

TEST_F(ConsolidationPlanTest, AnEmptyPlanStillRecordsTheConsolidation)
{
    EXPECT_EQ(store->lastConsolidation(), std::nullopt);
    insertContext({ .id = 1, .lastActivityAt = 100 });
    insertSession(*db, 30, 1, 0, 0);
    db->run("INSERT INTO manual_contexts_awaiting_consolidation (context_id) VALUES (1), (2)");

    EXPECT_THAT(store->applyConsolidationPlan({}, Date(50), Date(5000.25), { 1 }), IsEmpty());
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_EQ(store->lastConsolidation(), Date(5000.25));
    EXPECT_EQ(column("SELECT context_id FROM manual_contexts_awaiting_consolidation"), (Ids { 2 }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM sessions"), 0);
    // The status refresh ran: the idle context is closed.
    EXPECT_TRUE(store->statusState(1)->isClosed);
}

TEST_F(ConsolidationPlanTest, StepsRunInTheirFixedOrder)
{
    insertProject(*db, 7, "Seven");
    insertProject(*db, 8, "Eight");
    const double recent = now.secondsSince1970() - 120;
    insertContext({ .id = 1, .name = "Kept", .lastActivityAt = recent });
    insertContext({ .id = 2, .name = "Absorbed", .lastActivityAt = recent });
    insertContext({ .id = 3, .name = "Closing", .lastActivityAt = recent });
    db->run("UPDATE contexts SET project_id = 7 WHERE id = 1");
    db->run("UPDATE contexts SET project_id = 8 WHERE id = 2");
    insertActivity(10, 2, recent - 100, recent - 50, 40);
    insertActivity(11, 3, recent - 40, recent - 30);
    insertActivity(12, 3, recent - 20, recent, 41);
    insertSession(*db, 40, 2, 0, 0);
    insertSession(*db, 41, 3, 0, 0);

    ConsolidationPlan plan;
    // The project change comes first, so that the two contexts share a project when merged.
    plan.projectChanges = { { 2, 7 } };
    plan.merges = { { 1, { 2 }, "Merged name", "Merged about" } };
    // Renames and latest steps come after the merge: one for the merged id is skipped.
    plan.renames = { { 2, "Too late", "" } };
    plan.latests = { { 1, "Step" }, { 2, "Lost" } };
    // Moves after merges: the absorbed context's activity now belongs to the kept one.
    plan.moves = { { 12, 1 } };
    // A close of the context whose last activity just moved away, at its remaining activity.
    plan.closes = { { 3, 11 } };

    const auto touched = store->applyConsolidationPlan(plan, Date(recent - 25), Date(recent), {});
    EXPECT_THAT(touched, ElementsAre(1, 3));
    EXPECT_EQ(contextValue("merged_into", 2), 1);
    const auto kept = store->context(1);
    EXPECT_EQ(kept->name, "Merged name");
    EXPECT_EQ(kept->about, "Merged about");
    EXPECT_EQ(kept->latest, "Step");
    EXPECT_EQ(column("SELECT context_id FROM activities ORDER BY id"), (Ids { 1, 3, 1 }));
    // Moved activities lose their session; the emptied session is gone.
    EXPECT_EQ(column("SELECT session_id FROM activities ORDER BY id"), (Ids { 40, std::nullopt, std::nullopt }));
    EXPECT_EQ(column("SELECT id FROM sessions"), (Ids { 40 }));
    // The close ran after the move, at the end of the activity it names.
    EXPECT_TRUE(store->statusState(3)->isClosed);
    EXPECT_EQ(store->statusState(3)->changedAt, Date(recent - 30));
    EXPECT_FALSE(store->statusState(1)->isClosed);
    EXPECT_EQ(store->lastConsolidation(), Date(recent));
}

TEST_F(ConsolidationPlanTest, ProjectChangesReplaceOrClearAllButTheUsersChoice)
{
    insertProject(*db, 7, "Seven");
    insertProject(*db, 8, "Eight");
    for (std::int64_t id = 1; id <= 5; ++id)
        insertContext({ .id = id });
    db->run("UPDATE contexts SET project_id = 7");
    db->run("UPDATE contexts SET project_set_by_user = 1 WHERE id = 3");
    db->run("UPDATE contexts SET merged_into = 1 WHERE id = 5");
    store->transaction([&] {
        store->applyProjectChanges({ { 1, 8 }, { 2, std::nullopt }, { 3, 8 }, { 4, 99 }, { 5, 8 } });
    });
    EXPECT_EQ(column("SELECT project_id FROM contexts ORDER BY id"), (Ids { 8, std::nullopt, 7, 7, 7 }));
}

TEST_F(ConsolidationPlanTest, ProductivityBeforeClosesIsKeptUnderTheClosesOwnId)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2, .mergedInto = 1 });
    insertContext({ .id = 3, .productivity = "unproductive" });
    const auto wasProductive = store->productivityBeforeCloses({ { 2, 0 }, { 3, 0 }, { 9, 0 } });
    EXPECT_EQ(wasProductive, (std::map<std::int64_t, bool> { { 2, true }, { 3, false }, { 9, false } }));
}

TEST_F(ConsolidationPlanTest, AFailingStepLeavesTheLastConsolidationAsItWas)
{
    insertContext({ .id = 1 });
    store->setLastConsolidation(Date(1000));
    db->execute(
        "CREATE TRIGGER refuse_latest BEFORE UPDATE OF latest ON contexts BEGIN SELECT RAISE(ABORT, 'no'); END");
    ConsolidationPlan plan;
    plan.latests = { { 1, "Step" } };
    EXPECT_THROW(store->applyConsolidationPlan(plan, Date(0), Date(2000), {}), SQLiteConnection::Failure);
    EXPECT_EQ(store->lastConsolidation(), Date(1000));
    EXPECT_EQ(changeNotices(), 0);
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using namespace test::StoreRows;

using Ids = std::vector<std::optional<std::int64_t>>;

class ContextMergeDeleteTest : public test::StoreFixture {
protected:
    void setReturnActivity(std::int64_t contextID, std::int64_t activityID)
    {
        db->run("UPDATE contexts SET return_activity_id = ? WHERE id = ?", { activityID, contextID });
    }
    void setProject(std::int64_t contextID, std::optional<std::int64_t> projectID, bool setByUser)
    {
        db->run("UPDATE contexts SET project_id = ?, project_set_by_user = ? WHERE id = ?",
            { projectID ? SQLiteConnection::Value(*projectID) : SQLiteConnection::Value(nullptr),
                std::int64_t { setByUser }, contextID });
    }
};

TEST_F(ContextMergeDeleteTest, AMergeMovesTheWorkAndRelinksEarlierMerges)
{
    insertContext({ .id = 1, .createdAt = 5000, .lastActivityAt = 6000 }); // A
    insertContext({ .id = 2, .createdAt = 9000, .lastActivityAt = 9500 }); // B, kept
    insertContext({ .id = 3, .createdAt = 100, .mergedInto = 1 }); // C, merged into A before
    insertActivity(10, 1, 5000, 6000, 20);
    insertActivity(11, 2, 9000, 9500);
    insertSession(*db, 20, 1, 5000, 6000);
    insertJudgment(30, 5500, 1);
    insertNote(*db, 40, 1, "Note", 5'500'000);
    db->run("INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) VALUES (1, '', 1, '{}')");
    db->run("INSERT INTO productivity_corrections (context_id, from_productivity, to_productivity, corrected_at) "
            "VALUES (1, 'productive', 'unproductive', 1)");

    EXPECT_EQ(store->merge(1, 2), 2);
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_EQ(column("SELECT merged_into FROM contexts WHERE id IN (1, 3) ORDER BY id"), (Ids { 2, 2 }));
    EXPECT_EQ(column("SELECT context_id FROM activities ORDER BY id"), (Ids { 2, 2 }));
    EXPECT_EQ(value("SELECT context_id FROM sessions WHERE id = 20"), 2);
    EXPECT_EQ(value("SELECT context_id FROM quick_judgments WHERE id = 30"), 2);
    EXPECT_EQ(value("SELECT context_id FROM context_notes WHERE id = 40"), 2);
    // The merged context's own flags and corrections stay with its row.
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_flags WHERE context_id = 1"), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM productivity_corrections WHERE context_id = 1"), 1);
    // The kept context is as old as the oldest merged one (C was already folded into A; only A
    // counts here) and is not newly opened.
    EXPECT_EQ(contextValue("created_at", 2), 5000);
    EXPECT_EQ(value("SELECT COUNT(*) FROM quiet_open_contexts WHERE context_id = 2"), 1);
    EXPECT_FALSE(store->context(1));
}

TEST_F(ContextMergeDeleteTest, MergeRefusesEqualUnknownAndMergedContexts)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2 });
    insertContext({ .id = 3, .mergedInto = 2 });
    for (const auto& [source, target] :
        std::vector<std::pair<std::int64_t, std::int64_t>> { { 1, 1 }, { 1, 3 }, { 3, 1 }, { 1, 9 }, { 9, 1 } })
        EXPECT_EQ(store->merge(source, target), std::nullopt) << source << " into " << target;
    EXPECT_EQ(changeNotices(), 0);
    EXPECT_EQ(contextValue("merged_into", 1), std::nullopt);
}

TEST_F(ContextMergeDeleteTest, TheKeptContextTakesTheLaterValidReturnActivity)
{
    struct Case {
        std::optional<std::int64_t> targetReturn;
        std::optional<std::int64_t> sourceReturn;
        std::optional<std::int64_t> expected;
    };
    // Activities: 10 of the target ending at 2000, 11 of the source ending at 3000, 12 of another
    // context ending at 4000 (never valid as a return activity of these two).
    for (const Case& test :
        std::vector<Case> { { 10, 11, 11 }, { 10, std::nullopt, 10 }, { 12, 12, std::nullopt }, { 10, 12, 10 } }) {
        db->run("DELETE FROM contexts");
        db->run("DELETE FROM activities");
        insertContext({ .id = 1 });
        insertContext({ .id = 2 });
        insertContext({ .id = 5 });
        insertActivity(10, 2, 1000, 2000);
        insertActivity(11, 1, 2500, 3000);
        insertActivity(12, 5, 3500, 4000);
        if (test.targetReturn)
            setReturnActivity(2, *test.targetReturn);
        if (test.sourceReturn)
            setReturnActivity(1, *test.sourceReturn);
        ASSERT_EQ(store->merge(1, 2), 2);
        EXPECT_EQ(contextValue("return_activity_id", 2), test.expected);
    }
}

TEST_F(ContextMergeDeleteTest, TheKeptContextTakesAProjectOnlyWhenItHasNone)
{
    insertProject(*db, 7, "Seven");
    insertProject(*db, 8, "Eight");
    struct Case {
        std::optional<std::int64_t> targetProject;
        bool targetByUser;
        std::vector<std::pair<std::optional<std::int64_t>, bool>> sources;
        std::optional<std::int64_t> expected;
        bool expectedByUser;
    };
    for (const Case& test : std::vector<Case> {
             { std::nullopt, false, { { 7, false }, { 8, true } }, 8, true },
             { std::nullopt, false, { { 7, false }, { 8, false } }, 7, false },
             { 7, false, { { 8, true } }, 7, false },
             { std::nullopt, true, { { 8, true } }, std::nullopt, true },
         }) {
        db->run("DELETE FROM contexts");
        insertContext({ .id = 1 });
        setProject(1, test.targetProject, test.targetByUser);
        std::vector<std::int64_t> sources;
        for (std::size_t index = 0; index < test.sources.size(); ++index) {
            const std::int64_t id = 2 + static_cast<std::int64_t>(index);
            insertContext({ .id = id });
            setProject(id, test.sources[index].first, test.sources[index].second);
            sources.push_back(id);
        }
        store->transaction([&] { store->mergeContexts(sources, 1); });
        EXPECT_EQ(contextValue("project_id", 1), test.expected);
        EXPECT_EQ(contextValue("project_set_by_user", 1), test.expectedByUser ? 1 : 0);
    }
}

TEST_F(ContextMergeDeleteTest, AnOpenMergedContextReopensTheKeptOneAndReportsItsPriorState)
{
    insertContext({ .id = 1, .status = "closed", .lastActivityAt = 1000, .statusChangedAt = 1000 });
    insertContext({ .id = 2, .lastActivityAt = 5000, .statusChangedAt = 4000 });
    insertActivity(10, 2, 5000, 5100);
    const auto info = store->mergedContextInfo(2);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->latestActivityStart, Date(5000));
    EXPECT_FALSE(info->isUserCreated);
    EXPECT_EQ(store->mergedContextInfo(9), std::nullopt);

    const auto prior = store->transaction([&] { return store->mergeContexts({ 2 }, 1); });
    ASSERT_TRUE(prior.contains(1));
    EXPECT_TRUE(prior.at(1).isClosed);
    EXPECT_EQ(prior.at(1).changedAt, Date(1000));
    EXPECT_EQ(store->statusState(1)->isClosed, false);
}

TEST_F(ContextMergeDeleteTest, DeleteRemovesTheContextWithItsMergedOnesAndLeavesJudgmentsWithoutContext)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2, .mergedInto = 1 });
    insertContext({ .id = 3 });
    insertActivity(10, 1, 1000, 2000, 20);
    insertActivity(11, 3, 3000, 4000);
    insertSession(*db, 20, 1, 1000, 2000);
    setReturnActivity(3, 10);
    insertJudgment(30, 1500, 1);
    insertNote(*db, 40, 1, "Note", 1'500'000);
    db->run("INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) VALUES (1, '', 1, '{}'), "
            "(2, '', 1, '{}'), (3, '', 1, '{}')");
    db->run("INSERT INTO session_flags (session_id, context_id, flagged_at, snapshot) VALUES (20, 1, 1, '{}')");
    db->run("INSERT INTO productivity_corrections (context_id, from_productivity, to_productivity, corrected_at) "
            "VALUES (1, 'productive', 'unproductive', 1)");
    db->run("INSERT INTO project_corrections (context_id, corrected_at) VALUES (1, 1)");
    db->run("INSERT INTO manual_contexts_awaiting_consolidation (context_id) VALUES (1)");
    db->run("INSERT INTO mobile_context_imports (context_id) VALUES (1)");

    store->deleteContext(1);
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_EQ(column("SELECT id FROM contexts"), (Ids { 3 }));
    EXPECT_EQ(column("SELECT id FROM activities"), (Ids { 11 }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM sessions"), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_notes"), 0);
    EXPECT_EQ(column("SELECT context_id FROM quick_judgments"), (Ids { std::nullopt }));
    EXPECT_EQ(contextValue("return_activity_id", 3), std::nullopt);
    for (const char* table : { "productivity_corrections", "project_corrections",
             "manual_contexts_awaiting_consolidation", "context_status_changes" })
        EXPECT_EQ(value(std::string("SELECT COUNT(*) FROM ") + table + " WHERE context_id IN (1, 2)"), 0) << table;
    // The rows' flags go with them (the schema's trigger); the phone's import record stays.
    EXPECT_EQ(column("SELECT context_id FROM context_flags"), (Ids { 3 }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM session_flags"), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM mobile_context_imports"), 1);

    store->deleteContext(1);
    store->deleteContext(9);
    EXPECT_EQ(changeNotices(), 1);
}

TEST_F(ContextMergeDeleteTest, DeletedIdsAreNeverGivenOutAgain)
{
    insertContext({ .id = 4 });
    insertContext({ .id = 6, .mergedInto = 4 });
    const auto deleted = store->transaction([&] { return store->deleteContextRows(4); });
    EXPECT_THAT(deleted, UnorderedElementsAre(4, 6));
    EXPECT_EQ(store->stateInt64(StateKeys::highestDeletedContext()), 6);
    EXPECT_EQ(store->createContext("Next", "", ContextProductivity::productive, std::nullopt, std::nullopt, now), 7);

    // A smaller deleted id never lowers the mark.
    insertContext({ .id = 2 });
    store->deleteContext(2);
    EXPECT_EQ(store->stateInt64(StateKeys::highestDeletedContext()), 6);
    // Deleting by the id of a merged context deletes only what was merged into it.
    insertContext({ .id = 9 });
    insertContext({ .id = 10, .mergedInto = 9 });
    store->deleteContext(10);
    EXPECT_EQ(column("SELECT id FROM contexts ORDER BY id"), (Ids { 7, 9, 10 }));
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using namespace test::StoreRows;

using Ids = std::vector<std::optional<std::int64_t>>;

class ContextUpdateTest : public test::StoreFixture {
protected:
    std::string contextText(const std::string& column, std::int64_t id)
    {
        return db
            ->query("SELECT " + column + " FROM contexts WHERE id = ?", { id },
                [](const SQLiteConnection::Row& row) { return row.string(0); })
            .front();
    }
    template <class F> auto inTransaction(F&& body) { return store->transaction(std::forward<F>(body)); }
};

TEST_F(ContextUpdateTest, MergesSkipDeadKeptContextsAndMergeOnlyWhatTheRulesAllow)
{
    insertProject(*db, 7, "Seven");
    insertProject(*db, 8, "Eight");
    insertContext({ .id = 1, .name = "Kept", .about = "Kept about" });
    insertContext({ .id = 2, .name = "Same project" });
    insertContext({ .id = 3, .name = "Other project" });
    insertContext({ .id = 4, .productivity = "unproductive", .name = "Unproductive keep" });
    insertContext({ .id = 5, .name = "Pinned productive", .pinned = true });
    insertContext({ .id = 6, .mergedInto = 1 });
    db->run("UPDATE contexts SET project_id = 7 WHERE id IN (1, 2)");
    db->run("UPDATE contexts SET project_id = 8 WHERE id = 3");

    inTransaction([&] {
        store->applyMerges({
            { 6, { 2 }, "Dead keep", "" }, // kept context merged away: skipped whole
            { 1, { 1, 3, 2, 9 }, "", "" }, // itself and an unknown id drop out; 3 holds another project
            { 4, { 5 }, "Refused", "Refused about" }, // a pinned productive context stays out of an unproductive one
        });
    });
    EXPECT_EQ(column("SELECT merged_into FROM contexts WHERE id IN (2, 3, 5) ORDER BY id"),
        (Ids { 1, std::nullopt, std::nullopt }));
    // An empty suggestion keeps the kept context's name and description.
    EXPECT_EQ(contextText("name", 1), "Kept");
    EXPECT_EQ(contextText("about", 1), "Kept about");
    EXPECT_EQ(contextText("name", 4), "Unproductive keep");

    // A suggestion with an empty description empties it; the issue keys follow the new texts.
    insertContext({ .id = 10, .name = "Tenth", .about = "Old about" });
    insertContext({ .id = 11, .name = "Eleventh" });
    inTransaction([&] { store->applyMerges({ { 10, { 11 }, "Fix ABC-12", "" } }); });
    EXPECT_EQ(contextText("name", 10), "Fix ABC-12");
    EXPECT_EQ(contextText("about", 10), "");
    EXPECT_EQ(contextText("issue_keys", 10), "ABC-12");
    EXPECT_EQ(contextValue("name_set_by_user", 10), 0);
}

TEST_F(ContextUpdateTest, MergesReportTheKeptContextsFirstPriorState)
{
    insertContext({ .id = 1, .status = "closed", .statusChangedAt = 1000 });
    insertContext({ .id = 2 });
    insertContext({ .id = 3 });
    insertActivity(20, 2, 2000, 2100);
    insertActivity(30, 3, 3000, 3100);
    const auto prior = inTransaction([&] {
        return store->applyMerges({ { 1, { 2 }, "", "" }, { 1, { 3 }, "", "" } });
    });
    ASSERT_TRUE(prior.contains(1));
    EXPECT_EQ(prior.at(1).changedAt, Date(1000));
    EXPECT_TRUE(prior.at(1).isClosed);
}

TEST_F(ContextUpdateTest, LatestStepsGoToLiveContextsOnly)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2, .mergedInto = 1 });
    inTransaction([&] { store->applyLatests({ { 1, "Writing" }, { 2, "Merged" }, { 1, "" } }); });
    EXPECT_EQ(contextText("latest", 1), "");
    EXPECT_EQ(contextText("latest", 2), "");
    inTransaction([&] { store->applyLatests({ { 1, "Writing" } }); });
    EXPECT_EQ(contextText("latest", 1), "Writing");
}

TEST_F(ContextUpdateTest, MovesReopenClosedTargetsOnceAndReportTouchedContexts)
{
    insertContext({ .id = 1, .lastActivityAt = 1100 });
    insertContext({ .id = 2, .status = "closed", .statusChangedAt = 500 });
    insertContext({ .id = 3, .mergedInto = 1 });
    insertActivity(10, 1, 1000, 1100, 40);
    insertActivity(11, 1, 1200, 1300, 40);
    insertActivity(12, 1, 1400, 1500);
    insertSession(*db, 40, 1, 1000, 1300);

    const auto outcome = inTransaction([&] {
        return store->applyMoves({
            { 10, 2 }, { 11, 2 }, { 12, 1 }, // already there
            { 12, 3 }, // merged target: the applier follows no links
            { 99, 2 }, // unknown activity
        });
    });
    EXPECT_EQ(outcome.touched, (std::set<std::int64_t> { 1, 2 }));
    ASSERT_TRUE(outcome.priorStates.contains(2));
    EXPECT_EQ(outcome.priorStates.at(2).changedAt, Date(500));
    EXPECT_FALSE(store->statusState(2)->isClosed);
    EXPECT_EQ(store->statusState(2)->changedAt, Date(1000));
    EXPECT_EQ(column("SELECT session_id FROM activities WHERE id IN (10, 11) ORDER BY id"),
        (Ids { std::nullopt, std::nullopt }));

    const auto out = inTransaction([&] { return store->applyMoves({ { 12, std::nullopt } }); });
    EXPECT_EQ(out.touched, (std::set<std::int64_t> { 1 }));
    EXPECT_EQ(value("SELECT context_id FROM activities WHERE id = 12"), std::nullopt);
}

TEST_F(ContextUpdateTest, DetachingSessionsKeepsEarlierActivitiesInTheirSessions)
{
    insertContext({ .id = 1 });
    insertActivity(10, 1, 35'999, 36'000, 40);
    insertActivity(11, 1, 36'000, 36'100, 40);
    insertSession(*db, 40, 1, 35'999, 36'100);
    inTransaction([&] { store->detachSessions({ 1 }, Date(36'000.7)); });
    EXPECT_EQ(column("SELECT session_id FROM activities ORDER BY id"), (Ids { 40, std::nullopt }));
    EXPECT_EQ(contextValue("last_activity_at", 1), 36'100);
}

TEST_F(ContextUpdateTest, TheLastConsolidationKeepsItsFraction)
{
    for (const auto& [time, text] : std::vector<std::pair<double, std::string>> {
             { 1734567890.5, "1734567890.5" }, { 1734567890, "1734567890.0" } }) {
        store->setLastConsolidation(Date(time));
        EXPECT_EQ(db->query("SELECT value FROM context_state WHERE key = 'lastConsolidation'", {},
                      [](const SQLiteConnection::Row& row) { return row.string(0); }),
            std::vector<std::string> { text });
        EXPECT_EQ(store->stateDate(StateKeys::lastConsolidation()), Date(time));
    }
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(ContextUpdateTest, ClosesFollowTheIdleRules)
{
    insertContext({ .id = 1, .statusChangedAt = 100 }); // closes
    insertContext({ .id = 2, .statusChangedAt = 100 }); // current
    insertContext({ .id = 3, .statusChangedAt = 100, .pinned = true });
    insertContext({ .id = 4, .statusChangedAt = 100 }); // judged after the activity
    insertContext({ .id = 5, .statusChangedAt = 100 }); // not in the productivity map
    insertContext({ .id = 6, .statusChangedAt = 100 }); // names another context's activity
    for (std::int64_t id = 1; id <= 6; ++id)
        insertActivity(10 + id, id, 1000, 2000);
    insertJudgment(1, 2500, 4);
    insertJudgment(2, 3000, 2);

    const std::map<std::int64_t, bool> wasProductive { { 1, true }, { 2, true }, { 3, true }, { 4, true },
        { 6, true } };
    inTransaction([&] {
        store->applyCloses(
            { { 1, 11 }, { 2, 12 }, { 3, 13 }, { 4, 14 }, { 5, 15 }, { 6, 11 } }, Date(5000), wasProductive);
    });
    EXPECT_EQ(column("SELECT id FROM contexts WHERE status = 'closed'"), (Ids { 1 }));
    EXPECT_EQ(store->statusState(1)->changedAt, Date(2000));
    EXPECT_EQ(value("SELECT SUM(count) FROM usage_counts WHERE name = 'contexts.auto_closed'"), 1);
}

TEST_F(ContextUpdateTest, ScreenChangesRenameSetLatestStepsAndFillMissingProjects)
{
    insertProject(*db, 7, "Seven");
    insertContext({ .id = 1, .name = "Old", .about = "Old about" });
    insertContext({ .id = 2 });
    db->run("UPDATE contexts SET project_id = 7 WHERE id = 2");
    insertContext({ .id = 3 });
    inTransaction([&] {
        store->applyScreenChanges({
            { 1, "New", std::nullopt, "Step", 7 },
            { 2, std::nullopt, "Ignored without a name", std::nullopt, 8 },
            { 3, std::nullopt, std::nullopt, std::nullopt, 99 },
        });
    });
    EXPECT_EQ(contextText("name", 1), "New");
    EXPECT_EQ(contextText("about", 1), "Old about"); // a change without a description keeps it
    EXPECT_EQ(contextText("latest", 1), "Step");
    EXPECT_EQ(contextValue("project_id", 1), 7);
    EXPECT_EQ(contextText("about", 2), "");
    EXPECT_EQ(contextValue("project_id", 2), 7);
    EXPECT_EQ(contextValue("project_id", 3), std::nullopt);
}

// A rename proposes a name, a description or both; what it leaves empty keeps what is stored,
// and a name the user chose always stays.
TEST_F(ContextUpdateTest, ARenameChangesWhatItProposesAndKeepsWhatItLeavesEmpty)
{
    struct Case {
        const char* what;
        bool nameSetByUser;
        const char* proposedName;
        const char* proposedAbout;
        const char* name;
        const char* about;
    };
    const std::vector<Case> cases {
        { "name and description", false, "Proposed", "New about ABC-12", "Proposed", "New about ABC-12" },
        { "a name alone", false, "Proposed", "", "Proposed", "Stored about" },
        { "a description alone", false, "", "New about ABC-12", "Stored", "New about ABC-12" },
        { "nothing", false, "", "", "Stored", "Stored about" },
        { "a name the user chose, and a description", true, "Proposed", "New about ABC-12", "Stored",
            "New about ABC-12" },
        { "a name the user chose alone", true, "Proposed", "", "Stored", "Stored about" },
    };
    std::vector<ConsolidationPlan::Rename> renames;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto id = static_cast<std::int64_t>(index + 1);
        insertContext({ .id = id, .name = "Stored", .about = "Stored about" });
        db->run("UPDATE contexts SET name_set_by_user = ? WHERE id = ?",
            { std::int64_t { cases[index].nameSetByUser ? 1 : 0 }, id });
        renames.push_back({ id, cases[index].proposedName, cases[index].proposedAbout });
    }
    insertContext({ .id = 20, .name = "Merged away", .mergedInto = 1 });
    renames.push_back({ 20, "Revived", "Revived about" });
    renames.push_back({ 99, "Unknown", "Unknown about" });
    inTransaction([&] { store->applyRenames(renames); });

    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto& expected = cases[index];
        SCOPED_TRACE(expected.what);
        const auto id = static_cast<std::int64_t>(index + 1);
        EXPECT_EQ(contextText("name", id), expected.name);
        EXPECT_EQ(contextText("about", id), expected.about);
        EXPECT_EQ(contextText("issue_keys", id), std::string(expected.about).ends_with("ABC-12") ? "ABC-12" : "");
        EXPECT_EQ(contextValue("name_set_by_user", id), expected.nameSetByUser ? 1 : 0);
    }
    EXPECT_EQ(contextText("name", 20), "Merged away");
    EXPECT_EQ(contextText("about", 20), "");
}

} // namespace
} // namespace quorvel

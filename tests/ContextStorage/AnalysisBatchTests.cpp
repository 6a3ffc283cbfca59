#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using namespace test::StoreRows;

using Ids = std::vector<std::optional<std::int64_t>>;
using Ref = PlanContextRef;

constexpr std::int64_t promptVersion = 22;

class AnalysisBatchTest : public test::StoreFixture {
protected:
    // Seconds before the store's clock, so that the status refresh leaves fresh work open.
    Date ago(double seconds) const { return now.adding(-seconds); }
    double secondsAgo(double seconds) const { return ago(seconds).secondsSince1970(); }

    SegmentBatching::Segment segment(const std::string& path, Date first, Date last)
    {
        insertFrame(first.secondsSince1970(), path);
        insertFrame(last.secondsSince1970(), path);
        return { path, first, last, 2 };
    }
    static BatchPlan::Activity activity(Date start, Date end, std::optional<Ref> context, std::string text = "Work")
    {
        return { start, end, "Editor", std::move(text), { "clue" }, std::move(context), "reason" };
    }
    std::vector<std::string> texts(const std::string& sql)
    {
        return db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.string(0); });
    }
};

TEST_F(AnalysisBatchTest, APlanIsStoredWholeWithItsContextsActivitiesUpdatesAndSessions)
{
    insertProject(*db, 7, "Seven");
    insertContext({ .id = 1, .name = "Existing", .lastActivityAt = secondsAgo(900) });
    insertContext({ .id = 2, .mergedInto = 1 });
    insertContext({ .id = 3, .name = "Rename me" });
    db->run("INSERT INTO context_state (key, value) VALUES ('highestDeletedContext', '40')");

    BatchPlan plan;
    plan.segments = { segment("/s/1", ago(300), ago(200)), segment("/s/2", ago(200), ago(60)) };
    plan.start = ago(300);
    plan.end = ago(60);
    plan.newContexts = { { "n1", ContextProductivity::unproductive, "Found", "Found about" } };
    plan.activities = {
        activity(ago(290), ago(250), Ref::newContext("n1")),
        activity(ago(240), ago(200), Ref::existing(2)), // merged: lands on 1
        activity(ago(190), ago(100), Ref::existing(99)), // deleted: stored without context
        activity(ago(95), ago(70), Ref::newContext("n9")), // no such new context
    };
    plan.updates = {
        { Ref::existing(1), "Next step", false, 7, 1 },
        { Ref::newContext("n1"), std::nullopt, false, std::nullopt, 1 }, // an activity of another context
    };
    plan.renames = { { 3, "Renamed", "Renamed about" } };
    plan.sessions = { { Ref::existing(1), { { "Session", "start" } },
        { { SessionPlan::ActivityRef::planned(1), SessionPlan::Target::newSession(0) } }, {} } };

    store->applyBatchPlan(plan, promptVersion);
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_EQ(texts("SELECT status FROM analysis_batches"), std::vector<std::string> { "done" });
    EXPECT_EQ(value("SELECT COUNT(*) FROM analysis_batch_segments"), 2);

    // The new context takes an id above the deleted ones and its first activity's start.
    EXPECT_EQ(value("SELECT MAX(id) FROM contexts"), 41);
    const auto found = store->context(41);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Found");
    EXPECT_EQ(found->productivity, ContextProductivity::unproductive);
    EXPECT_EQ(found->createdAt, ago(290));
    EXPECT_EQ(found->lastActivityAt, ago(250));
    EXPECT_EQ(value("SELECT return_activity_id FROM contexts WHERE id = 41"), std::nullopt);
    EXPECT_EQ(value("SELECT count FROM usage_counts WHERE name = 'contexts.detected'"), 1);

    EXPECT_EQ(column("SELECT context_id FROM activities ORDER BY id"), (Ids { 41, 1, std::nullopt, std::nullopt }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM activities WHERE prompt_version = 22 AND clues = '[\"clue\"]'"), 4);
    const auto existing = store->context(1);
    EXPECT_EQ(existing->latest, "Next step");
    EXPECT_EQ(existing->projectID, 7);
    EXPECT_EQ(existing->lastActivityAt, ago(200));
    EXPECT_EQ(value("SELECT return_activity_id FROM contexts WHERE id = 1"),
        value("SELECT id FROM activities WHERE context_id = 1"));
    EXPECT_EQ(store->context(3)->name, "Renamed");

    // The planned session spans exactly its activity.
    EXPECT_EQ(column("SELECT start_at FROM sessions"), (Ids { static_cast<std::int64_t>(secondsAgo(240)) }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM activities WHERE session_id IS NOT NULL"), 1);
}

TEST_F(AnalysisBatchTest, AFailureLeavesNothingOfThePlan)
{
    insertContext({ .id = 1 });
    // Every session insert fails, late in the plan, after contexts and activities were written.
    db->execute("CREATE TRIGGER refuse_sessions BEFORE INSERT ON sessions BEGIN SELECT RAISE(ABORT, 'refused'); END");
    BatchPlan plan;
    plan.segments = { segment("/s/1", ago(300), ago(60)) };
    plan.start = ago(300);
    plan.end = ago(60);
    plan.newContexts = { { "n1", ContextProductivity::productive, "Found", "" } };
    plan.activities = { activity(ago(290), ago(250), Ref::newContext("n1")) };
    plan.sessions = { { Ref::newContext("n1"), { { "Session", "" } },
        { { SessionPlan::ActivityRef::planned(0), SessionPlan::Target::newSession(0) } }, {} } };
    store->recordFailedBatch(plan.segments, plan.start, plan.end);

    EXPECT_THROW(store->applyBatchPlan(plan, promptVersion), SQLiteConnection::Failure);
    EXPECT_EQ(column("SELECT id FROM contexts"), (Ids { 1 }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM activities"), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM usage_counts"), 0);
    EXPECT_EQ(texts("SELECT status FROM analysis_batches"), std::vector<std::string> { "failed" });
    EXPECT_EQ(changeNotices(), 0);

    // A segment already in a done batch refuses the plan the same way.
    db->execute("DROP TRIGGER refuse_sessions");
    store->applyBatchPlan(plan, promptVersion);
    EXPECT_THROW(store->applyBatchPlan(plan, promptVersion), SQLiteConnection::Failure);
    EXPECT_EQ(value("SELECT COUNT(*) FROM activities"), 1);
    EXPECT_EQ(changeNotices(), 1);
}

TEST_F(AnalysisBatchTest, ALateRetryLeavesANewerBatchsWorkAlone)
{
    insertProject(*db, 7, "Seven");
    insertContext({ .id = 1, .lastActivityAt = secondsAgo(100) });
    db->run("UPDATE contexts SET latest = 'Newer step' WHERE id = 1");
    db->execute("INSERT INTO analysis_batches (id, start_at, end_at, status, attempts, analyzed_at) "
                "VALUES (5, 0, 0, 'done', 1, 0)");
    insertActivity(50, 1, secondsAgo(120), secondsAgo(100));
    db->run("UPDATE activities SET batch_id = 5");
    db->run("UPDATE contexts SET return_activity_id = 50 WHERE id = 1");

    // An old failed batch, analysed again now, marks the context done.
    const std::vector<SegmentBatching::Segment> segments { segment("/s/old", ago(3000), ago(2900)) };
    store->recordFailedBatch(segments, ago(3000), ago(2900));
    store->recordFailedBatch(segments, ago(3000), ago(2900));
    EXPECT_EQ(value("SELECT attempts FROM analysis_batches WHERE status = 'failed'"), 2);
    EXPECT_THAT(store->failedBatches(ago(4000)), ElementsAre(segments));

    BatchPlan plan;
    plan.segments = segments;
    plan.start = ago(3000);
    plan.end = ago(2900);
    plan.activities = { activity(ago(2990), ago(2950), Ref::existing(1)) };
    plan.updates = { { Ref::existing(1), "Old step", true, 7, 0 } };
    store->applyBatchPlan(plan, promptVersion);

    const auto context = store->context(1);
    EXPECT_EQ(context->latest, "Newer step");
    EXPECT_TRUE(context->isOpen());
    EXPECT_EQ(context->projectID, 7);
    EXPECT_EQ(context->lastActivityAt, ago(100));
    EXPECT_EQ(value("SELECT return_activity_id FROM contexts WHERE id = 1"), 50);
    // The saved retry takes the place of the failed batch.
    EXPECT_EQ(texts("SELECT status FROM analysis_batches ORDER BY id"), (std::vector<std::string> { "done", "done" }));
    EXPECT_EQ(texts("SELECT b.status FROM analysis_batch_segments s JOIN analysis_batches b ON b.id = s.batch_id "
                    "WHERE s.segment_path = '/s/old'"),
        std::vector<std::string> { "done" });
    EXPECT_TRUE(store->failedBatches(ago(4000)).empty());
}

TEST_F(AnalysisBatchTest, FailedAttemptsOverSeveralFailedBatchesStartOneNewBatch)
{
    const auto first = segment("/s/1", ago(600), ago(500));
    const auto second = segment("/s/2", ago(400), ago(300));
    store->recordFailedBatch({ first }, ago(600), ago(500));
    store->recordFailedBatch({ second }, ago(400), ago(300));
    store->recordFailedBatch({ first, second }, ago(600), ago(300));
    EXPECT_EQ(column("SELECT attempts FROM analysis_batches"), (Ids { 1 }));
    EXPECT_THAT(store->failedBatches(ago(700)), ElementsAre(ElementsAre(first, second)));
    // Once the frames are gone the batch is no longer offered.
    db->run("DELETE FROM frames");
    EXPECT_TRUE(store->failedBatches(ago(700)).empty());
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(AnalysisBatchTest, ABatchThatFailedThreeTimesIsGivenUp)
{
    const std::vector<SegmentBatching::Segment> segments { segment("/s/poison", ago(600), ago(500)) };
    EXPECT_EQ(store->recordFailedBatch(segments, ago(600), ago(500)), 1);
    EXPECT_EQ(store->recordFailedBatch(segments, ago(600), ago(500)), 2);
    EXPECT_THAT(store->failedBatches(ago(700)), ElementsAre(segments));
    EXPECT_EQ(store->recordFailedBatch(segments, ago(600), ago(500)), ContextStore::failedBatchAttemptLimit);
    EXPECT_TRUE(store->failedBatches(ago(700)).empty());
}

TEST_F(AnalysisBatchTest, ADayWaitsForUnbatchedSegmentsAndFailedBatchesNotGivenUp)
{
    const DateInterval day { ago(3600), ago(0) };
    EXPECT_FALSE(store->hasPendingAnalysis(day, ago(7200)));
    const std::vector<SegmentBatching::Segment> failed { segment("/s/failed", ago(600), ago(500)) };
    store->recordFailedBatch(failed, ago(600), ago(500));
    EXPECT_TRUE(store->hasPendingAnalysis(day, ago(7200)));
    EXPECT_FALSE(store->hasPendingAnalysis(day, ago(550))) << "failed before `since`";
    store->recordFailedBatch(failed, ago(600), ago(500));
    store->recordFailedBatch(failed, ago(600), ago(500));
    EXPECT_FALSE(store->hasPendingAnalysis(day, ago(7200))) << "given up";

    segment("/s/new", ago(300), ago(200));
    EXPECT_TRUE(store->hasPendingAnalysis(day, ago(7200)));
    EXPECT_FALSE(store->hasPendingAnalysis({ ago(7200), ago(3700) }, ago(7200)));
}

TEST_F(AnalysisBatchTest, AClosedContextTheBatchShowsActiveGetsItsStatusFromTheBatch)
{
    // Marked done: recorded as open at its latest start, then closed at the covered end.
    insertContext({ .id = 1, .status = "closed", .lastActivityAt = secondsAgo(900), .statusChangedAt = secondsAgo(900) });
    // Shown active long ago: reopened, then found idle by the refresh, it keeps its old close.
    insertContext({ .id = 2, .status = "closed", .lastActivityAt = 500, .statusChangedAt = 500 });

    BatchPlan recent;
    recent.start = ago(300);
    recent.end = ago(60);
    recent.activities = { activity(ago(290), ago(250), Ref::existing(1)) };
    recent.updates = { { Ref::existing(1), std::nullopt, true, std::nullopt, std::nullopt } };
    store->applyBatchPlan(recent, promptVersion);
    EXPECT_EQ(column("SELECT changed_at FROM context_status_changes WHERE context_id = 1 AND status = 'open' "
                     "ORDER BY changed_at DESC LIMIT 1"),
        (Ids { static_cast<std::int64_t>(secondsAgo(290)) }));
    EXPECT_TRUE(store->statusState(1)->isClosed);
    EXPECT_EQ(store->statusState(1)->changedAt, ago(60));

    BatchPlan old;
    old.start = Date(1000);
    old.end = Date(1200);
    old.activities = { activity(Date(1000), Date(1100), Ref::existing(2)) };
    store->applyBatchPlan(old, promptVersion);
    EXPECT_TRUE(store->statusState(2)->isClosed);
    EXPECT_EQ(store->statusState(2)->changedAt, Date(500));
}

TEST_F(AnalysisBatchTest, AnEmptyPlanStoresItsBatchAndALateBatchRewindsTheConsolidation)
{
    BatchPlan plan;
    plan.start = Date(10'000.6);
    plan.end = Date(10'100);
    plan.newContexts = { { "n1", ContextProductivity::productive, "Idle", "" } };
    store->setLastConsolidation(Date(20'000));
    store->applyBatchPlan(plan, promptVersion);
    EXPECT_EQ(value("SELECT COUNT(*) FROM analysis_batches WHERE status = 'done'"), 1);
    EXPECT_EQ(value("SELECT created_at FROM contexts"), 10'000);
    EXPECT_EQ(value("SELECT last_activity_at FROM contexts"), 10'000);
    EXPECT_EQ(store->stateDate(StateKeys::lastConsolidation()), Date(9'999));

    // An earlier consolidation point stays, and so does an absent one.
    store->transaction([&] { store->rewindLastConsolidation(Date(9'999.5)); });
    EXPECT_EQ(store->stateDate(StateKeys::lastConsolidation()), Date(9'998));
    store->transaction([&] { store->rewindLastConsolidation(Date(20'000)); });
    EXPECT_EQ(store->stateDate(StateKeys::lastConsolidation()), Date(9'998));
    db->run("DELETE FROM context_state WHERE key = 'lastConsolidation'");
    store->transaction([&] { store->rewindLastConsolidation(Date(1)); });
    EXPECT_EQ(store->stateDate(StateKeys::lastConsolidation()), std::nullopt);
}

TEST_F(AnalysisBatchTest, SessionPlansOfStoredActivitiesAreWrittenAndCleanedUp)
{
    insertContext({ .id = 1 });
    insertActivity(10, 1, 1000, 1100, 30);
    insertActivity(11, 1, 1200, 1300, 30);
    insertSession(*db, 30, 1, 0, 0);
    insertSession(*db, 31, 1, 0, 0); // empty: goes
    SessionPlan plan { Ref::existing(99), { { "Second half", "switch" } },
        { { SessionPlan::ActivityRef::stored(11), SessionPlan::Target::newSession(0) } }, {} };
    store->applySessionPlans({ { 1, plan } });
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_EQ(column("SELECT start_at FROM sessions ORDER BY id"), (Ids { 1000, 1200 }));
    EXPECT_EQ(column("SELECT end_at FROM sessions ORDER BY id"), (Ids { 1100, 1300 }));
}

} // namespace
} // namespace quorvel

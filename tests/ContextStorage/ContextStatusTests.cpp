#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/ScopedTimeZone.hpp"

namespace quorvel {
namespace {

using Record = OpenContextHistory::Record;
using State = StatusTiming::State;
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::int64_t> pendingIDs(const ContextStore::PendingStatusChanges& pending)
{
    std::vector<std::int64_t> ids;
    for (const auto& change : pending.changes)
        ids.push_back(change.contextID);
    return ids;
}

class ContextStatusTest : public test::StoreFixture {
protected:
    ContextStatusTest() { now = Date(wholeHour + 3600); }

    std::optional<std::string> status(std::int64_t id)
    {
        const auto texts = db->query("SELECT status FROM contexts WHERE id = ?", { id },
            [](const SQLiteConnection::Row& row) { return row.string(0); });
        if (texts.empty())
            return std::nullopt;
        return texts.front();
    }
    std::vector<Record> history() { return store->openContextCountRecords(Date(0), Date::distantFuture()); }

    test::ScopedTimeZone zone { "UTC" };
};

TEST_F(ContextStatusTest, IdleTimeComesFromTheSetting)
{
    insertContext({ .id = 1, .lastActivityAt = wholeHour + 3600 - 400 }); // idle 400 s
    EXPECT_THAT(pendingIDs(store->pendingStatusChanges()), IsEmpty());
    settings->set("contextAutoCloseMinutes", 7); // not a choice: 10 minutes
    EXPECT_THAT(pendingIDs(store->pendingStatusChanges()), IsEmpty());
    settings->set("contextAutoCloseMinutes", 3);
    const auto pending = store->pendingStatusChanges();
    ASSERT_THAT(pendingIDs(pending), ElementsAre(1));
    EXPECT_EQ(pending.changes[0].state, (State { true, Date(wholeHour + 3600 - 400 + 180), false, false, true }));
    EXPECT_EQ(pending.latestCapture, std::nullopt);
}

TEST_F(ContextStatusTest, PinnedMergedAndClosedContextsAreNeverDue)
{
    insertContext({ .id = 1, .lastActivityAt = wholeHour, .pinned = true });
    insertContext({ .id = 2, .lastActivityAt = wholeHour, .mergedInto = 4 });
    insertContext({ .id = 3, .status = "closed", .lastActivityAt = wholeHour });
    insertContext(
        { .id = 4, .lastActivityAt = wholeHour, .statusChangedAt = wholeHour + 3000 }); // idle from the change
    insertFrame(wholeHour + 10);
    const auto pending = store->pendingStatusChanges();
    EXPECT_THAT(pendingIDs(pending), IsEmpty());
    EXPECT_EQ(pending.latestCapture, Date(wholeHour + 10));
}

TEST_F(ContextStatusTest, TheCurrentContextReachesAsFarAsItsFramesKeepComing)
{
    insertContext({ .id = 1, .lastActivityAt = wholeHour });
    insertJudgment(1, wholeHour, 1);
    for (double at = wholeHour + 500; at <= wholeHour + 3000; at += 500) // gaps of 500 s, under the 600 s idle time
        insertFrame(at);
    EXPECT_THAT(pendingIDs(store->pendingStatusChanges()), IsEmpty()); // reaches 10:50, idle until 11:00

    now = Date(wholeHour + 3000 + 601);
    const auto pending = store->pendingStatusChanges();
    ASSERT_THAT(pendingIDs(pending), ElementsAre(1));
    EXPECT_EQ(pending.changes[0].state.changedAt, Date(wholeHour + 3600));

    insertFrame(wholeHour + 3000 + 601 + 100); // after a gap longer than the idle time: the reach ended
    EXPECT_THAT(pendingIDs(store->pendingStatusChanges()), ElementsAre(1));
}

TEST_F(ContextStatusTest, AnAutomaticCloseIsCountedAndLowersTheLaterCounts)
{
    insertContext({ .id = 1, .productivity = "productive", .lastActivityAt = wholeHour });
    insertOpenCount(wholeHour - 100, 2, 1);
    insertOpenCount(wholeHour + 900, 1, 1);
    insertOpenCount(wholeHour + 1200, 0, 1);

    store->transaction([&] { EXPECT_TRUE(store->refreshStatuses()); });
    EXPECT_EQ(status(1), "closed");
    EXPECT_EQ(value("SELECT status_changed_at FROM contexts WHERE id = 1"), wholeHour + 600);
    EXPECT_EQ(value("SELECT count FROM usage_counts WHERE name = 'contexts.auto_closed'"), 1);
    EXPECT_THAT(history(),
        ElementsAre(Record { Date(wholeHour - 100), { 2, 1 } }, Record { Date(wholeHour + 600), { 1, 1 } },
            Record { Date(wholeHour + 900), { 0, 1 } }, Record { Date(wholeHour + 1200), { 0, 1 } }));
    EXPECT_THAT(column("SELECT changed_at FROM context_status_changes WHERE context_id = 1 AND status = 'closed'"),
        ElementsAre(wholeHour + 600));
    EXPECT_EQ(changeNotices(), 0); // the caller's transaction decides

    store->transaction([&] { EXPECT_FALSE(store->refreshStatuses()); });
}

TEST_F(ContextStatusTest, APriorStateIsWrittenBackInsteadOfAClose)
{
    insertContext({ .id = 1, .lastActivityAt = wholeHour });
    insertContext({ .id = 2, .lastActivityAt = wholeHour });
    insertOpenCount(wholeHour - 100, 2, 0);
    const State prior { false, Date(wholeHour + 3000), true, false, true };
    store->transaction([&] { EXPECT_TRUE(store->refreshStatuses({ { 1, prior }, { 9, prior } })); });
    EXPECT_EQ(store->statusState(1), prior);
    EXPECT_EQ(status(2), "closed");
    EXPECT_EQ(value("SELECT count FROM usage_counts WHERE name = 'contexts.auto_closed'"), 1);
    EXPECT_THAT(
        history(), ElementsAre(Record { Date(wholeHour - 100), { 2, 0 } }, Record { Date(wholeHour + 600), { 1, 0 } }));

    db->run("UPDATE contexts SET status = 'open', pinned = 0 WHERE id IN (1, 2)");
    store->transaction([&] { EXPECT_TRUE(store->refreshStatuses({ { 1, prior }, { 2, prior } })); });
    EXPECT_EQ(value("SELECT count FROM usage_counts WHERE name = 'contexts.auto_closed'"), 1);
}

TEST_F(ContextStatusTest, StatusStateReadsAndWritesTheFourColumns)
{
    insertContext({ .id = 1, .productivity = "unproductive", .mergedInto = 2, .closedExplicitly = true });
    EXPECT_EQ(store->statusState(1), (State { false, std::nullopt, false, true, false }));
    store->writeStatusState({ true, Date(wholeHour + 0.5), true, false, true }, 1);
    EXPECT_EQ(store->statusState(1), (State { true, Date(wholeHour), true, false, false }));
    store->writeStatusState({ false, std::nullopt, false, false, true }, 1);
    EXPECT_EQ(value("SELECT status_changed_at FROM contexts WHERE id = 1"), std::nullopt);
    EXPECT_EQ(store->statusState(5), std::nullopt);
}

TEST_F(ContextStatusTest, ClosingTheCurrentContextAsksForTheReturnCard)
{
    insertContext({ .id = 1, .lastActivityAt = wholeHour + 3500 });
    insertContext({ .id = 2, .lastActivityAt = wholeHour + 3500, .mergedInto = 1 });
    insertContext({ .id = 3, .lastActivityAt = wholeHour + 3500 });
    insertJudgment(1, wholeHour + 3500, 2);

    store->setClosed(2, true, Date(wholeHour + 3599.2)); // resolves to 1, the current context
    EXPECT_EQ(store->statusState(1), (State { true, Date(wholeHour + 3600), false, true, true }));
    EXPECT_EQ(changeNotices(), 1);
    store->setClosed(3, true, Date(wholeHour + 3599));
    store->closeContexts({ 1 }, Date(wholeHour + 3700));
    EXPECT_EQ(store->statusState(1)->changedAt, Date(wholeHour + 3700));
    EXPECT_EQ(changeNotices(), 3);

    EXPECT_EQ(store->takeReturnCardRequest(), Date(wholeHour + 3600));
    EXPECT_EQ(store->takeReturnCardRequest(), std::nullopt);
    EXPECT_EQ(changeNotices(), 3);

    store->setClosed(99, true, Date(wholeHour));
    store->closeContexts({ 98, 99 }, Date(wholeHour));
    EXPECT_EQ(changeNotices(), 3);
}

TEST_F(ContextStatusTest, ReopeningPinsProductiveContextsAndKeepsThemQuiet)
{
    insertContext({ .id = 1,
        .productivity = "productive",
        .status = "closed",
        .lastActivityAt = wholeHour + 3500,
        .closedExplicitly = true });
    insertContext({ .id = 2,
        .productivity = "unproductive",
        .status = "closed",
        .lastActivityAt = wholeHour + 3500,
        .pinned = true });
    store->reopenContexts({ 1, 2, 7 }, Date(wholeHour + 3600.5));
    EXPECT_EQ(store->statusState(1), (State { false, Date(wholeHour + 3601), true, false, true }));
    EXPECT_EQ(store->statusState(2), (State { false, Date(wholeHour + 3601), false, false, false }));
    EXPECT_THAT(column("SELECT context_id FROM quiet_open_contexts ORDER BY context_id"), ElementsAre(1, 2));
    EXPECT_EQ(changeNotices(), 1);

    store->setClosed(2, false, Date(wholeHour + 3700));
    EXPECT_EQ(store->statusState(2)->changedAt, Date(wholeHour + 3700));
    EXPECT_EQ(changeNotices(), 2);
    store->reopenContexts({ 8 }, Date(wholeHour));
    EXPECT_EQ(changeNotices(), 2);
}

TEST_F(ContextStatusTest, PinningChangesOnlyOpenContextsThatDiffer)
{
    insertContext({ .id = 1, .lastActivityAt = wholeHour + 3500, .statusChangedAt = wholeHour });
    insertContext({ .id = 2, .status = "closed", .lastActivityAt = wholeHour + 3500 });
    insertContext({ .id = 3, .lastActivityAt = wholeHour + 3500 });

    store->setPinned({ 2, 3 }, false, Date(wholeHour + 3600));
    EXPECT_EQ(changeNotices(), 0);
    store->setPinned({ 1, 2 }, true, Date(wholeHour + 3600));
    EXPECT_EQ(store->statusState(1), (State { false, Date(wholeHour), true, false, true }));
    EXPECT_EQ(status(2), "closed");
    EXPECT_FALSE(store->statusState(2)->isPinned);
    EXPECT_EQ(changeNotices(), 1);
    store->setPinned({ 1 }, false, Date(wholeHour + 3600.1));
    EXPECT_EQ(store->statusState(1), (State { false, Date(wholeHour + 3601), false, false, true }));
    EXPECT_EQ(changeNotices(), 2);
}

TEST_F(ContextStatusTest, AFailedCloseRollsBackAndPostsNothing)
{
    insertContext({ .id = 1, .lastActivityAt = wholeHour + 3500 });
    insertContext({ .id = 2, .lastActivityAt = wholeHour }); // due for an automatic close
    db->execute("CREATE TRIGGER refuse_counts BEFORE INSERT ON usage_counts BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(store->setClosed(1, true, Date(wholeHour + 3600)), SQLiteConnection::Failure);
    EXPECT_EQ(status(1), "open");
    EXPECT_EQ(status(2), "open");
    EXPECT_EQ(changeNotices(), 0);
}

} // namespace
} // namespace quorvel

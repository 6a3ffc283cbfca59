#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/ScopedTimeZone.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr double ten = 1'700'035'200; // 10:00:00 UTC

std::vector<std::int64_t> ids(const std::vector<ContextRecord>& records)
{
    std::vector<std::int64_t> result;
    for (const ContextRecord& record : records)
        result.push_back(record.id);
    return result;
}

class OpenContextsTest : public test::StoreFixture {
protected:
    OpenContextsTest() { now = Date(ten + 8 * 60); }

    test::ScopedTimeZone zone { "UTC" };
};

TEST_F(OpenContextsTest, TheCurrentContextIsShownActiveUpToTheNewestFrame)
{
    insertContext({ .id = 1, .lastActivityAt = ten });
    insertContext({ .id = 2, .lastActivityAt = ten + 300 });
    insertJudgment(1, ten - 60, 1);
    insertFrame(ten + 480);

    const auto open = store->openContexts();
    EXPECT_THAT(ids(open), ElementsAre(2, 1));
    EXPECT_EQ(open[1].lastActivityAt, Date(ten + 480));
    EXPECT_EQ(store->context(1)->lastActivityAt, Date(ten)); // nothing written
    EXPECT_EQ(store->raisingLastActivity(*store->context(1)).lastActivityAt, Date(ten + 480));
    EXPECT_EQ(store->raisingLastActivity(*store->context(2)).lastActivityAt, Date(ten + 300));
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(OpenContextsTest, WithoutFramesTheRowsAreReturnedAsStored)
{
    insertContext({ .id = 1, .lastActivityAt = ten });
    insertContext({ .id = 2, .status = "closed", .lastActivityAt = ten + 10 });
    insertContext({ .id = 3, .lastActivityAt = ten + 20, .mergedInto = 1 });
    insertJudgment(1, ten, 1);
    const auto open = store->openContexts();
    EXPECT_THAT(ids(open), ElementsAre(1));
    EXPECT_EQ(open[0].lastActivityAt, Date(ten));
}

TEST_F(OpenContextsTest, DueClosesAreAppliedAndAnnouncedFirst)
{
    insertContext({ .id = 1, .lastActivityAt = ten - 3600 });
    insertContext({ .id = 2, .lastActivityAt = ten });
    EXPECT_THAT(ids(store->openContexts()), ElementsAre(2));
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_THAT(ids(store->openContexts()), ElementsAre(2));
    EXPECT_EQ(changeNotices(), 1);
}

TEST_F(OpenContextsTest, QuietContextsAreHandedOutOnceAfterTheirCommit)
{
    insertContext({ .id = 1, .lastActivityAt = ten, .mergedInto = 2 });
    insertContext({ .id = 2, .lastActivityAt = ten });
    insertContext({ .id = 4, .lastActivityAt = ten - 3600 }); // due for a close
    db->run("INSERT INTO quiet_open_contexts (context_id) VALUES (1), (2), (3)");

    std::optional<std::int64_t> closedAtNotice;
    const auto observer
        = center->addObserver(ContextStore::didChangeNotification, std::nullopt, [&](const Notification&) {
              closedAtNotice = value("SELECT COUNT(*) FROM contexts WHERE id = 4 AND status = 'closed'");
          });
    const auto taken = store->openContextsTakingQuiet();
    EXPECT_THAT(ids(taken.contexts), ElementsAre(2));
    EXPECT_EQ(taken.quietIDs, (std::set<std::int64_t> { 2 }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM quiet_open_contexts"), 0);
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_EQ(closedAtNotice, 1); // posted after the commit, seen by another connection

    const auto again = store->openContextsTakingQuiet();
    EXPECT_THAT(again.quietIDs, IsEmpty());
    EXPECT_EQ(changeNotices(), 1);
}

TEST_F(OpenContextsTest, AFailureKeepsTheQuietRows)
{
    insertContext({ .id = 2, .lastActivityAt = ten });
    db->run("INSERT INTO quiet_open_contexts (context_id) VALUES (2)");
    db->execute(
        "CREATE TRIGGER refuse_delete BEFORE DELETE ON quiet_open_contexts BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(store->openContextsTakingQuiet(), SQLiteConnection::Failure);
    EXPECT_EQ(value("SELECT COUNT(*) FROM quiet_open_contexts"), 1);
}

} // namespace
} // namespace quorvel

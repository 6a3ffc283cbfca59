#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using Streak = NudgeWindowPolicy::Streak;

class CurrentStatusTest : public test::StoreFixture {
protected:
    CurrentStatusTest()
    {
        insertContext({ .id = 1, .productivity = "productive", .name = "Work" });
        insertContext({ .id = 2, .productivity = "unproductive", .name = "News" });
        insertContext({ .id = 3, .productivity = "unproductive", .name = "Video", .mergedInto = 2 });
    }

    // Judgments `count` in a row on the context, one a minute, the newest at `newest`; ids go up
    // with time.
    void insertRun(std::int64_t firstID, int count, double newest, std::optional<std::int64_t> contextID)
    {
        for (int index = 0; index < count; ++index)
            insertJudgment(firstID + index, newest - 60.0 * (count - 1 - index), contextID);
    }
};

TEST_F(CurrentStatusTest, NoJudgmentGivesNothing)
{
    EXPECT_EQ(store->currentContextStatus(), ContextStore::CurrentContextStatus {});
}

TEST_F(CurrentStatusTest, ANewestJudgmentWithoutAContextIsUnassignedAndEndsTheStreak)
{
    insertRun(1, 3, 1'000, 2);
    insertJudgment(10, 1'060, std::nullopt);
    const auto status = store->currentContextStatus();
    EXPECT_EQ(status.context, std::nullopt);
    EXPECT_EQ(status.judgedAt, Date(1'060));
    EXPECT_TRUE(status.isUnassigned);
    EXPECT_EQ(status.unproductive, std::nullopt);
}

TEST_F(CurrentStatusTest, TheStreakRunsBackToTheFirstJudgmentThatBreaksIt)
{
    for (double at = 800; at <= 1'300; at += 10)
        insertFrame(at);
    insertJudgment(1, 700, 1); // productive: breaks the run
    insertJudgment(2, 900, 2);
    insertJudgment(3, 1'000, 3); // merged into the unproductive context 2: continues it
    insertJudgment(4, 1'100, 2);

    const auto status = store->currentContextStatus();
    ASSERT_TRUE(status.context);
    EXPECT_EQ(status.context->id, 2);
    EXPECT_EQ(status.judgedAt, Date(1'100));
    EXPECT_FALSE(status.isUnassigned);
    EXPECT_EQ(status.unproductive, (Streak { Date(900), 400 }));

    insertJudgment(5, 1'200, 1);
    EXPECT_EQ(store->unproductiveStreak(), std::nullopt);
}

TEST_F(CurrentStatusTest, ADeletedContextEndsTheRun)
{
    insertJudgment(1, 900, 2);
    insertJudgment(2, 1'000, 42); // no such context
    insertJudgment(3, 1'100, 2);
    EXPECT_EQ(store->unproductiveStreak(), (Streak { Date(1'100), 0 }));
}

TEST_F(CurrentStatusTest, OfTwoJudgmentsAtTheSameTimeTheLargerIdIsNewer)
{
    insertJudgment(1, 1'000, 2);
    insertJudgment(2, 1'000, 1);
    EXPECT_EQ(store->currentContextStatus().context->id, 1);
    EXPECT_EQ(store->unproductiveStreak(), std::nullopt);

    insertJudgment(3, 1'000, 3);
    EXPECT_EQ(store->currentContextStatus().context->id, 2);
    EXPECT_EQ(store->unproductiveStreak(), (Streak { Date(1'000), 0 }));
}

TEST_F(CurrentStatusTest, TheStreakIsReadAcrossPagesOfJudgments)
{
    struct Case {
        int unproductive;
        bool productiveBefore;
    };
    for (const Case& testCase : { Case { 250, true }, Case { 200, false }, Case { 199, true } }) {
        SCOPED_TRACE(testCase.unproductive);
        db->run("DELETE FROM quick_judgments");
        if (testCase.productiveBefore)
            insertJudgment(1, 100, 1);
        insertRun(2, testCase.unproductive, 100'000, 2);
        const double oldest = 100'000 - 60.0 * (testCase.unproductive - 1);
        EXPECT_EQ(store->unproductiveStreak(), (Streak { Date(oldest), 0 }));
    }
}

} // namespace
} // namespace quorvel

#include "ContextCore/Database/WaitingRows.hpp"

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A store that refuses with `refusal` (0: takes the rows) and keeps what it took.
struct Store {
    int refusal = 0;
    std::vector<int> taken;

    void operator()(const std::vector<int>& rows)
    {
        if (refusal != 0)
            throw SQLiteConnection::Failure(refusal, "refused");
        taken.insert(taken.end(), rows.begin(), rows.end());
    }
};

TEST(WaitingRowsTest, RowsWaitInOrderWhileTheRefusalPassesUpToTheLimit)
{
    for (const int refusal : { SQLITE_BUSY, SQLITE_BUSY_SNAPSHOT, SQLITE_FULL }) {
        Store store { refusal };
        WaitingRows<int> rows(3);
        for (int row = 1; row <= 4; ++row) {
            rows.add(row);
            const auto outcome = rows.write(std::ref(store));
            ASSERT_TRUE(outcome.failure) << refusal;
            EXPECT_EQ(outcome.failure->code(), refusal);
            EXPECT_THAT(outcome.written, IsEmpty());
            EXPECT_EQ(outcome.givenUp, row == 4 ? std::vector<int> { 1 } : std::vector<int> {}) << refusal;
        }
        EXPECT_THAT(rows.rows(), ElementsAre(2, 3, 4));
        store.refusal = 0;
        rows.add(5);
        const auto outcome = rows.write(std::ref(store));
        EXPECT_FALSE(outcome.failure);
        EXPECT_THAT(outcome.written, ElementsAre(2, 3, 4, 5));
        EXPECT_THAT(store.taken, ElementsAre(2, 3, 4, 5));
        EXPECT_TRUE(rows.empty());
        EXPECT_FALSE(rows.write(std::ref(store)).failure) << "nothing to write";
    }
}

TEST(WaitingRowsTest, ARefusalThatDoesNotPassGivesUpTheNewestRow)
{
    Store store { SQLITE_BUSY };
    WaitingRows<int> rows(10);
    rows.add(1);
    rows.write(std::ref(store));
    store.refusal = SQLITE_CONSTRAINT;
    rows.add(2);
    const auto outcome = rows.write(std::ref(store));
    EXPECT_THAT(outcome.givenUp, ElementsAre(2));
    EXPECT_THAT(rows.rows(), ElementsAre(1));
    EXPECT_THAT(rows.giveUp(), ElementsAre(1));
    EXPECT_TRUE(rows.empty());
}

} // namespace
} // namespace quorvel

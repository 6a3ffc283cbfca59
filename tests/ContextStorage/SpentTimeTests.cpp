#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::IsEmpty;
using Totals = std::map<std::int64_t, double>;

class SpentTimeTest : public test::StoreFixture {
protected:
    SpentTimeTest()
    {
        insertContext({ .id = 1, .name = "Report" });
        insertContext({ .id = 2, .name = "Mail" });
        insertActivity(10, 1, 100, 200);
        for (const double at : { 100, 130, 160, 190, 220 })
            insertFrame(at);
    }
};

TEST_F(SpentTimeTest, NoContextsReadNothing)
{
    const auto result = store->spentSeconds({}, {});
    EXPECT_THAT(result.totals, IsEmpty());
    EXPECT_THAT(result.cache, IsEmpty());
}

TEST_F(SpentTimeTest, ActivitiesCountTheirRecordedSecondsAndTurnFinalOnceRecordingMovedOn)
{
    auto result = store->spentSeconds({ 1, 2 }, {});
    EXPECT_EQ(result.totals, (Totals { { 1, 100 }, { 2, 0 } }));
    ASSERT_EQ(result.cache.size(), 1u);
    EXPECT_FALSE(result.cache.at(10).isFinal); // the newest frame is 20 s after its end

    for (const double at : { 380, 390, 400 })
        insertFrame(at);
    insertJudgment(1, 380, 2);
    result = store->spentSeconds({ 1, 2 }, result.cache);
    EXPECT_TRUE(result.cache.at(10).isFinal);
    // After the last analysed activity the judgment gives its context the recorded 20 s.
    EXPECT_EQ(result.totals, (Totals { { 1, 100 }, { 2, 20 } }));
}

TEST_F(SpentTimeTest, OnlyFinalUnchangedEntriesOfTheCacheAreReused)
{
    ContextStore::SpentTimeCache cache;
    cache[10] = { .contextID = 1, .start = Date(100), .end = Date(200), .seconds = 7, .isFinal = true };
    EXPECT_EQ(store->spentSeconds({ 1 }, cache).totals.at(1), 7);

    cache[10].isFinal = false;
    EXPECT_EQ(store->spentSeconds({ 1 }, cache).totals.at(1), 100);

    cache[10] = { .contextID = 1, .start = Date(100), .end = Date(150), .seconds = 7, .isFinal = true };
    EXPECT_EQ(store->spentSeconds({ 1 }, cache).totals.at(1), 100);

    // Entries of activities that no longer belong to the contexts are not carried over.
    cache[99] = cache[10];
    EXPECT_FALSE(store->spentSeconds({ 1 }, cache).cache.contains(99));
}

TEST_F(SpentTimeTest, AnActivityMovedByAMergeCountsForTheKeptContext)
{
    db->run("UPDATE activities SET context_id = 2 WHERE id = 10");
    db->run("UPDATE contexts SET merged_into = 2 WHERE id = 1");
    EXPECT_EQ(store->spentSeconds({ 1, 2 }, {}).totals, (Totals { { 1, 0 }, { 2, 100 } }));
}

TEST_F(SpentTimeTest, WithoutFramesNothingIsFinalAndNothingIsProvisional)
{
    db->run("DELETE FROM frames");
    insertJudgment(1, 300, 1);
    const auto result = store->spentSeconds({ 1 }, {});
    EXPECT_EQ(result.totals, (Totals { { 1, 0 } }));
    EXPECT_FALSE(result.cache.at(10).isFinal);
}

} // namespace
} // namespace quorvel

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/ContextEditing/MergeCandidates.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

class MergeCandidatesTest : public test::EditingFixture {
protected:
    void TearDown() override { settle(); }

    void settle()
    {
        ASSERT_TRUE(test::runMainExecutorUntil(
            [this] { return MainExecutor::defaultContext().poll() == 0 && !candidates->isLoading(); }));
    }

    std::vector<std::int64_t> ids(const std::vector<ContextRecord>& contexts) const
    {
        std::vector<std::int64_t> listed;
        for (const auto& context : contexts)
            listed.push_back(context.id);
        return listed;
    }

    std::shared_ptr<MergeCandidates> candidates = MergeCandidates::make({ services(), center });
};

TEST_F(MergeCandidatesTest, ListsTheLastFourteenDaysNewestFirstOpenOrClosedButNotMerged)
{
    const double cutOff = now.secondsSince1970() - MergeCandidates::window;
    insertContext({ .id = 1, .lastActivityAt = cutOff });
    insertContext({ .id = 2, .lastActivityAt = cutOff - 1 });
    insertContext({ .id = 3, .status = "closed", .lastActivityAt = now.secondsSince1970() - 86'400 });
    insertContext({ .id = 4, .lastActivityAt = now.secondsSince1970() - 86'400 });
    insertContext({ .id = 5, .lastActivityAt = now.secondsSince1970() - 60, .mergedInto = 4 });
    insertContext({ .id = 6, .lastActivityAt = now.secondsSince1970() - 10 });
    candidates->start();
    settle();
    EXPECT_EQ(ids(candidates->contexts()), (std::vector<std::int64_t> { 6, 4, 3, 1 }));
}

TEST_F(MergeCandidatesTest, OffersTheFirstEightOtherThanTheContextItself)
{
    for (std::int64_t id = 1; id <= 10; ++id)
        insertContext({ .id = id, .lastActivityAt = now.secondsSince1970() - static_cast<double>(id) });
    candidates->start();
    settle();
    EXPECT_EQ(ids(candidates->candidates(3)), (std::vector<std::int64_t> { 1, 2, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(ids(candidates->candidates(42)), (std::vector<std::int64_t> { 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST_F(MergeCandidatesTest, StartsOnceAndFollowsTheStoreUntilAMergedContextLeavesTheList)
{
    insertContext({ .id = 1, .lastActivityAt = now.secondsSince1970() - 10 });
    insertContext({ .id = 2, .lastActivityAt = now.secondsSince1970() - 20 });
    insertActivity(1, 1, now.secondsSince1970() - 100, now.secondsSince1970() - 10);
    insertActivity(2, 2, now.secondsSince1970() - 100, now.secondsSince1970() - 20);
    int changes = 0;
    candidates->onChange().add([&changes] { ++changes; });
    candidates->start();
    candidates->start();
    EXPECT_EQ(candidates->generation(), 1);
    settle();
    EXPECT_EQ(ids(candidates->contexts()), (std::vector<std::int64_t> { 1, 2 }));

    ASSERT_EQ(store->merge(1, 2), 2); // posts the store's change
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return candidates->contexts().size() == 1; }));
    EXPECT_EQ(ids(candidates->contexts()), (std::vector<std::int64_t> { 2 }));
    EXPECT_EQ(changes, 2);

    candidates->reload(); // the same list tells no one
    settle();
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace quorvel

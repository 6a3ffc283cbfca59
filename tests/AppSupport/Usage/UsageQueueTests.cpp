#include "AppSupport/Usage/UsageQueue.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Next = UsageQueue::Next;
using Outcome = UsageBatch::Outcome;

// Items told apart by their time.
UsageBatch::Item item(int number) { return { UsageEvent::contextMerged, Date(number) }; }

std::vector<int> numbers(const std::vector<UsageBatch::Item>& items)
{
    std::vector<int> result;
    for (const auto& element : items)
        result.push_back(static_cast<int>(element.time.secondsSince1970()));
    return result;
}
std::vector<int> range(int from, int to)
{
    std::vector<int> result;
    for (int number = from; number < to; ++number)
        result.push_back(number);
    return result;
}

UsageQueue queueOf(int count, std::int64_t offCount = 0)
{
    UsageQueue queue;
    for (int number = 0; number < count; ++number)
        queue.append(item(number), offCount);
    return queue;
}

TEST(UsageQueue, AppendAsksToSendFromTwentyItemsAndKeepsTheNewest200)
{
    UsageQueue queue = queueOf(18);
    EXPECT_EQ(queue.append(item(18), 0), Next::sendLater);
    EXPECT_EQ(queue.append(item(19), 0), Next::sendNow);
    for (int number = 20; number < 200; ++number)
        queue.append(item(number), 0);
    EXPECT_EQ(queue.append(item(200), 0), Next::sendNow);
    EXPECT_EQ(numbers(queue.items), range(1, 201));
}

TEST(UsageQueue, ANewGenerationDropsWhatWasQueuedBefore)
{
    UsageQueue queue = queueOf(5, 3);
    EXPECT_EQ(queue.append(item(99), 4), Next::sendLater);
    EXPECT_EQ(numbers(queue.items), std::vector { 99 });
    EXPECT_EQ(queue.offCount, 4);

    EXPECT_FALSE(queue.reset(true, 4));
    EXPECT_EQ(queue.items.size(), 1u);
    EXPECT_TRUE(queue.reset(false, 4));
    EXPECT_TRUE(queue.items.empty());
    queue = queueOf(2, 4);
    EXPECT_TRUE(queue.reset(true, 5));
    EXPECT_TRUE(queue.items.empty());
}

TEST(UsageQueue, OneBatchAtATimeAndOnlyWhenAllowed)
{
    UsageQueue queue = queueOf(3);
    const auto batch = queue.takeBatch(true, 0);
    ASSERT_TRUE(batch);
    EXPECT_EQ(numbers(batch->items), range(0, 3));
    EXPECT_TRUE(queue.isSending);
    EXPECT_TRUE(queue.items.empty());

    // Appending goes on while the batch is out; a second batch waits.
    queue.append(item(3), 0);
    EXPECT_EQ(queue.takeBatch(true, 0), std::nullopt);
    EXPECT_EQ(numbers(queue.items), std::vector { 3 });
    EXPECT_TRUE(queue.isSending);

    UsageQueue notAllowed = queueOf(3);
    EXPECT_EQ(notAllowed.takeBatch(false, 0), std::nullopt);
    EXPECT_TRUE(notAllowed.items.empty());
    EXPECT_FALSE(notAllowed.isSending);
    UsageQueue staleGeneration = queueOf(3);
    EXPECT_EQ(staleGeneration.takeBatch(true, 1), std::nullopt);
    EXPECT_TRUE(staleGeneration.items.empty());
    EXPECT_EQ(UsageQueue {}.takeBatch(true, 0), std::nullopt);
}

TEST(UsageQueue, AFailedBatchGoesBackInFrontWithinTheLimit)
{
    UsageQueue queue = queueOf(150);
    auto batch = queue.takeBatch(true, 0);
    ASSERT_TRUE(batch);
    for (int number = 150; number < 250; ++number)
        queue.append(item(number), 0);
    EXPECT_EQ(queue.finish(*batch, Outcome::failed, true, 0), Next::sendLater);
    EXPECT_EQ(numbers(queue.items), range(50, 250));
    EXPECT_FALSE(queue.isSending);

    // Alone, it comes back under its own generation; never for an immediate retry.
    UsageQueue alone = queueOf(3, 2);
    batch = alone.takeBatch(true, 2);
    EXPECT_EQ(alone.finish(*batch, Outcome::failed, true, 2), Next::sendLater);
    EXPECT_EQ(numbers(alone.items), range(0, 3));
    EXPECT_EQ(alone.offCount, 2);
}

TEST(UsageQueue, AFinishedBatchIsDiscardedUnlessItFailedUnderTheSameGenerationAndPermission)
{
    const struct {
        Outcome outcome;
        bool canSend;
        std::int64_t offCount;
        int queuedMeanwhile;
        Next expected;
        std::size_t itemsAfter;
    } cases[] = {
        { Outcome::sent, true, 0, 25, Next::sendNow, 25 },
        { Outcome::sent, true, 0, 19, Next::sendLater, 19 },
        { Outcome::sent, true, 0, 0, Next::idle, 0 },
        { Outcome::dropped, true, 0, 20, Next::sendNow, 20 },
        { Outcome::dropped, true, 0, 0, Next::idle, 0 },
        { Outcome::failed, true, 0, 30, Next::sendLater, 40 },
        { Outcome::failed, false, 0, 0, Next::idle, 0 },
        { Outcome::failed, true, 1, 0, Next::idle, 0 },
        { Outcome::failed, false, 0, 25, Next::sendLater, 25 },
    };
    for (const auto& test : cases) {
        UsageQueue queue = queueOf(10);
        const auto batch = queue.takeBatch(true, 0);
        for (int number = 0; number < test.queuedMeanwhile; ++number)
            queue.append(item(100 + number), 0);
        EXPECT_EQ(queue.finish(*batch, test.outcome, test.canSend, test.offCount), test.expected)
            << static_cast<int>(test.outcome) << " " << test.queuedMeanwhile;
        EXPECT_EQ(queue.items.size(), test.itemsAfter);
        EXPECT_FALSE(queue.isSending);
    }
}

} // namespace
} // namespace quorvel

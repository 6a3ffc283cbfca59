#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/ScopedTimeZone.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// 2023-11-15 00:00 in Seoul (UTC+9).
constexpr double seoulMidnight = 1'699'974'000;
constexpr double day = 86400;

class UsageCountTest : public test::StoreFixture {
protected:
    UsageCountTest() { now = Date(seoulMidnight + 7 * 3600); }

    test::ScopedTimeZone zone { "Asia/Seoul" };
};

TEST_F(UsageCountTest, CountsArePerLocalDay)
{
    store->incrementUsageCount(ContextStore::detectedCounter);
    store->incrementUsageCount(ContextStore::detectedCounter);
    store->countMCPCall(MCPTool::getDayStats);
    now = Date(seoulMidnight + day + 1);
    store->incrementUsageCount(ContextStore::detectedCounter);

    EXPECT_THAT(column("SELECT count FROM usage_counts WHERE name = 'contexts.detected' ORDER BY day_start"),
        ElementsAre(2, 1));
    EXPECT_EQ(value("SELECT day_start FROM usage_counts WHERE name = 'mcp.get_day_stats'"), seoulMidnight);

    const auto first = store->usageDay({ Date(seoulMidnight), Date(seoulMidnight + day) });
    EXPECT_EQ(first.contextsDetected, 2);
    EXPECT_EQ(first.contextsAutoClosed, 0);
    EXPECT_THAT(first.mcpCalls, ElementsAre(Pair(MCPTool::getDayStats, 1)));
    // Counters are kept under the day's start only.
    EXPECT_EQ(store->usageDay({ Date(seoulMidnight + 1), Date(seoulMidnight + day) }).contextsDetected, 0);

    store->deleteUsageCounts(Date(seoulMidnight + day));
    EXPECT_EQ(value("SELECT COUNT(*) FROM usage_counts"), 1);
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(UsageCountTest, ADayWithoutCountersAndItsRecordedTime)
{
    insertFrame(seoulMidnight - 100);
    insertFrame(seoulMidnight - 30);
    insertFrame(seoulMidnight + 30);
    insertFrame(seoulMidnight + day + 60);
    insertFrame(seoulMidnight + day + 119);
    insertFrame(seoulMidnight + day + 120);
    insertOpenCount(seoulMidnight - 500, 2, 1);
    insertOpenCount(seoulMidnight + 500, 3, 1);

    const auto usage = store->usageDay({ Date(seoulMidnight), Date(seoulMidnight + day) });
    EXPECT_EQ(usage.contextsDetected, 0);
    EXPECT_THAT(usage.mcpCalls, IsEmpty());
    EXPECT_THAT(usage.recorded,
        ElementsAre(DateInterval { Date(seoulMidnight - 100), Date(seoulMidnight + 30) },
            DateInterval { Date(seoulMidnight + day + 60), Date(seoulMidnight + day + 119) }));
    EXPECT_EQ(usage.openContextCounts.size(), 2u);
    EXPECT_EQ(usage.openContextCounts.front().counts, (OpenContextHistory::Counts { 2, 1 }));
}

TEST_F(UsageCountTest, TheInstallIdentifierIsMadeOnce)
{
    const std::string id = store->usageInstallID();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos);
    EXPECT_EQ(store->usageInstallID(), id);
    db->run("DELETE FROM context_state WHERE key = 'usageInstallID'");
    EXPECT_NE(store->usageInstallID(), id);
    EXPECT_EQ(changeNotices(), 0);
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::int64_t> ids(const std::vector<ContextRecord>& records)
{
    std::vector<std::int64_t> result;
    for (const ContextRecord& record : records)
        result.push_back(record.id);
    return result;
}

class ContextLookupTest : public test::StoreFixture { };

TEST_F(ContextLookupTest, MergeChainsResolveToTheSurvivorWithinSixteenRows)
{
    // 1 → 2 → … → 16 is fifteen links; 20 → 21 → … → 36 is sixteen.
    for (std::int64_t id = 1; id <= 16; ++id)
        insertContext({ .id = id,
            .name = "C" + std::to_string(id),
            .mergedInto = id < 16 ? std::optional(id + 1) : std::nullopt });
    for (std::int64_t id = 20; id <= 36; ++id)
        insertContext({ .id = id, .mergedInto = id < 36 ? std::optional(id + 1) : std::nullopt });
    insertContext({ .id = 40, .mergedInto = 41 });
    insertContext({ .id = 41, .mergedInto = 40 });

    EXPECT_EQ(store->resolvedContext(1)->id, 16);
    EXPECT_EQ(store->resolvedContext(1)->name, "C16");
    EXPECT_EQ(store->resolvedContext(16)->id, 16);
    EXPECT_EQ(store->resolvedContext(20), std::nullopt);
    EXPECT_EQ(store->resolvedContext(21)->id, 36);
    EXPECT_EQ(store->resolvedContext(40), std::nullopt);
    EXPECT_EQ(store->resolvedContext(99), std::nullopt);
}

TEST_F(ContextLookupTest, TheCurrentContextIsThatOfTheNewestJudgment)
{
    EXPECT_EQ(store->currentContextID(), std::nullopt);
    insertContext({ .id = 1, .mergedInto = 2 });
    insertContext({ .id = 2 });
    insertJudgment(1, 100, 2);
    insertJudgment(2, 200, 1);
    EXPECT_EQ(store->currentContextID(), 2);
    insertJudgment(4, 300, 2);
    insertJudgment(3, 300, std::nullopt); // same second, smaller id: older
    EXPECT_EQ(
        store->latestQuickJudgment(), (ContextStore::LatestJudgment { Date(300), 2, std::nullopt, std::nullopt }));
    insertJudgment(5, 400, std::nullopt, true, 7, 8);
    EXPECT_EQ(store->currentContextID(), std::nullopt);
    EXPECT_EQ(store->latestQuickJudgment()->hostID, 8);
}

TEST_F(ContextLookupTest, ListingsLeaveOutMergedContexts)
{
    insertContext({ .id = 1, .lastActivityAt = 36000 });
    insertContext({ .id = 2, .lastActivityAt = 36001 });
    insertContext({ .id = 3, .lastActivityAt = 35999 });
    insertContext({ .id = 4, .lastActivityAt = 40000, .mergedInto = 1 });
    EXPECT_THAT(ids(store->contexts(Date(36000.7))), ElementsAre(2, 1));
}

TEST_F(ContextLookupTest, IssueKeysMatchWholeEntries)
{
    insertContext({ .id = 1, .lastActivityAt = 3, .issueKeys = "ABC-1 XYZ-22" });
    insertContext({ .id = 2, .lastActivityAt = 2, .issueKeys = "abc-1" });
    insertContext({ .id = 3, .lastActivityAt = 1, .issueKeys = "ABC-12" });
    insertContext({ .id = 4, .lastActivityAt = 4, .mergedInto = 1, .issueKeys = "XYZ-22" });
    EXPECT_THAT(ids(store->contexts(std::set<std::string> { "ABC-1" })), ElementsAre(1, 2));
    EXPECT_THAT(ids(store->contexts(std::set<std::string> { "XYZ-22", "ABC-12" })), ElementsAre(1, 3));
    EXPECT_THAT(store->contexts(std::set<std::string> {}), IsEmpty());
}

TEST_F(ContextLookupTest, IssueKeysAreMatchedLiterally)
{
    insertContext({ .id = 1, .lastActivityAt = 3, .issueKeys = "ABC-1 XYZ-22" });
    insertContext({ .id = 2, .lastActivityAt = 2, .issueKeys = "AB_-1" });
    insertContext({ .id = 3, .lastActivityAt = 1, .issueKeys = "A\\C-1" });
    EXPECT_THAT(ids(store->contexts(std::set<std::string> { "AB_-1" })), ElementsAre(2));
    EXPECT_THAT(ids(store->contexts(std::set<std::string> { "%" })), IsEmpty());
    EXPECT_THAT(ids(store->contexts(std::set<std::string> { "A\\C-1" })), ElementsAre(3));
}

TEST_F(ContextLookupTest, SearchMatchesTheTextLiterally)
{
    insertContext({ .id = 1, .name = "Budget 50% plan", .lastActivityAt = 5 });
    insertContext({ .id = 2, .name = "Budget 500 plan", .lastActivityAt = 4 });
    insertContext({ .id = 3, .name = "axb", .lastActivityAt = 3 });
    insertContext({ .id = 4, .name = "path", .lastActivityAt = 2, .about = "C:\\temp" });
    insertContext({ .id = 5, .name = "a_b", .lastActivityAt = 2 });
    EXPECT_THAT(ids(store->searchContexts("50%", 10)), ElementsAre(1));
    EXPECT_THAT(ids(store->searchContexts("a_b", 10)), ElementsAre(5));
    EXPECT_THAT(ids(store->searchContexts("\\", 10)), ElementsAre(4));
    EXPECT_THAT(ids(store->searchContexts("", 10)), ElementsAre(1, 2, 3, 5, 4));
    EXPECT_THAT(ids(store->searchContexts("", 2)), ElementsAre(1, 2));
}

TEST_F(ContextLookupTest, SearchComparesTextsAsTheyAreShownWithoutDirectionControls)
{
    // Names typed in the app keep their controls in the store; they show without them.
    insertContext({ .id = 1, .name = "Stored\u2066Name\u2069 X", .lastActivityAt = 3 });
    insertContext({ .id = 2, .name = "Plain", .lastActivityAt = 2, .about = "\u202Eabout\u202C text" });
    insertContext({ .id = 3, .name = "Other", .lastActivityAt = 1 });
    for (const std::string query : { "StoredName", "Name X", "Stored\u2066Name\u2069 X", "stored\u202Aname", "storedname x" })
        EXPECT_THAT(ids(store->searchContexts(query, 10)), ElementsAre(1)) << query;
    EXPECT_THAT(ids(store->searchContexts("about text", 10)), ElementsAre(2));
    EXPECT_THAT(ids(store->searchContexts("\u2069", 10)), ElementsAre(1, 2, 3));
}

TEST_F(ContextLookupTest, SearchFindsTextsOfAnyLengthWithTheSameCaseRules)
{
    const std::string longName = "Long " + std::string(200000, 'n');
    insertContext({ .id = 1, .name = longName, .lastActivityAt = 3 });
    insertContext({ .id = 2, .name = "Budget " + std::string(25000, '%'), .lastActivityAt = 2 });
    insertContext({ .id = 3, .name = "Ünïcode report", .lastActivityAt = 1 });
    EXPECT_THAT(ids(store->searchContexts(longName, 10)), ElementsAre(1));
    EXPECT_THAT(ids(store->searchContexts("LONG " + std::string(100000, 'N'), 10)), ElementsAre(1));
    // Either side of the 50,000 bytes that a LIKE pattern may hold once escaped and wrapped.
    EXPECT_THAT(ids(store->searchContexts(std::string(24999, '%'), 10)), ElementsAre(2));
    EXPECT_THAT(ids(store->searchContexts(std::string(25000, '%'), 10)), ElementsAre(2));
    EXPECT_THAT(ids(store->searchContexts(std::string(25001, '%'), 10)), IsEmpty());
    EXPECT_THAT(ids(store->searchContexts(std::string(30000, '_'), 10)), IsEmpty());
    // ASCII letters match in any case, other characters only as they are.
    EXPECT_THAT(ids(store->searchContexts("REPORT", 10)), ElementsAre(3));
    EXPECT_THAT(ids(store->searchContexts("Ünï", 10)), ElementsAre(3));
    EXPECT_THAT(ids(store->searchContexts("ünï", 10)), IsEmpty());
}

TEST_F(ContextLookupTest, ClosedContextsReturnOneMoreThanAsked)
{
    for (std::int64_t id = 1; id <= 8; ++id)
        insertContext({ .id = id, .status = id == 8 ? "open" : "closed", .lastActivityAt = id <= 2 ? 100.0 : 50.0 });
    EXPECT_THAT(ids(store->closedContexts(5)), ElementsAre(2, 1, 7, 6, 5, 4));
    EXPECT_THAT(ids(store->closedContexts(0)), ElementsAre(2));
    // The ends of the range neither wrap around nor lift the limit.
    EXPECT_THAT(ids(store->closedContexts(std::numeric_limits<std::int64_t>::max())), ElementsAre(2, 1, 7, 6, 5, 4, 3));
    EXPECT_THAT(ids(store->closedContexts(-2)), IsEmpty());
    EXPECT_THAT(ids(store->closedContexts(std::numeric_limits<std::int64_t>::min())), IsEmpty());
}

} // namespace
} // namespace quorvel

#include <cstdint>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "Quorvel/ContextEditing/ContextDeleteRequest.hpp"
#include "Quorvel/ContextEditing/ContextMergeRequest.hpp"
#include "Quorvel/ContextEditing/ContextSplitRequest.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

TEST(ContextRequestTest, TheDeleteRequestIgnoresTheContextItHoldsAndTheMergeSheetKeepsItsIdentity)
{
    ContextDeleteRequest deleting;
    int deleteChanges = 0;
    deleting.context.onChange().add([&] { ++deleteChanges; });
    const ContextRecord context { .id = 4, .name = "Report" };
    deleting.context.set(context);
    deleting.context.set(context);
    EXPECT_EQ(deleteChanges, 1);
    deleting.context.set(std::nullopt);
    EXPECT_EQ(deleteChanges, 2);

    ContextMergeRequest merging;
    merging.chooseTarget(2); // no sheet: nothing
    EXPECT_EQ(merging.sheet.get(), std::nullopt);
    merging.open(4, std::nullopt);
    const auto picking = *merging.sheet.get();
    merging.chooseTarget(2);
    EXPECT_EQ(merging.sheet.get()->id, picking.id); // the same sheet turns to its confirmation
    EXPECT_EQ(merging.sheet.get()->targetID, 2);
    merging.open(4, 2);
    EXPECT_NE(merging.sheet.get()->id, picking.id); // every opening is a new sheet
}

class ContextSplitRequestTest : public test::EditingFixture {
protected:
    void open(const std::shared_ptr<ContextSplitRequest>& request, std::int64_t contextID,
        std::optional<std::int64_t> sessionID)
    {
        test::runUntilDone(MainExecutor::defaultContext(), request->open(contextID, sessionID));
    }

    void insertSession(std::int64_t id, std::int64_t contextID, double start)
    {
        db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, ?, 'S', ?, ?)",
            { id, contextID, start, start + 100 });
    }

    std::shared_ptr<ContextSplitRequest> request = ContextSplitRequest::make([this] { return store; });
};

TEST_F(ContextSplitRequestTest, OneSessionGivesTheAlertAndTwoGiveTheSheetWithWhatCanBeRestored)
{
    insertContext({ .id = 1, .name = "Report" });
    insertContext({ .id = 2, .name = "Old", .mergedInto = 1 });
    insertSession(10, 1, 1000);
    open(request, 1, std::nullopt);
    EXPECT_TRUE(request->isUnavailable.get());
    EXPECT_EQ(request->sheet.get(), std::nullopt);

    request->isUnavailable.set(false);
    insertSession(11, 1, 2000);
    open(request, 1, 99); // a session not listed stays checked
    EXPECT_FALSE(request->isUnavailable.get());
    ASSERT_TRUE(request->sheet.get());
    EXPECT_EQ(request->sheet.get()->contextID, 1);
    EXPECT_EQ(request->sheet.get()->checked, (std::set<std::int64_t> { 99 }));
    ASSERT_EQ(request->sheet.get()->sessions.size(), 2u);
    EXPECT_EQ(request->sheet.get()->sessions[0].id, 10);
    ASSERT_EQ(request->sheet.get()->mergedContexts.size(), 1u);
    EXPECT_EQ(request->sheet.get()->mergedContexts[0].id, 2);
}

TEST_F(ContextSplitRequestTest, WithoutAStoreOrReadableSessionsNothingIsShown)
{
    const auto without = ContextSplitRequest::make([] { return nullptr; });
    open(without, 1, std::nullopt);
    EXPECT_FALSE(without->isUnavailable.get());
    EXPECT_EQ(without->sheet.get(), std::nullopt);

    db->execute("DROP TABLE sessions");
    open(request, 1, std::nullopt);
    EXPECT_FALSE(request->isUnavailable.get());
    EXPECT_EQ(request->sheet.get(), std::nullopt);
}

} // namespace
} // namespace quorvel

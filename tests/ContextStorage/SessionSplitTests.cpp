#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using namespace test::StoreRows;

class SessionSplitTest : public test::StoreFixture {
protected:
    SessionSplitTest()
    {
        insertProject(*db, 3, "Quorvel");
        insertContext({ .id = 1, .productivity = "unproductive", .name = "Source", .createdAt = 100 });
        db->run("UPDATE contexts SET project_id = 3, project_set_by_user = 1, return_activity_id = 22, "
                "prompt_version = 21 WHERE id = 1");
        insertSession(*db, 10, 1, 100, 300, "Draft");
        insertSession(*db, 11, 1, 400, 500, "Review");
        insertActivity(20, 1, 100, 200, 10);
        insertActivity(21, 1, 200, 300, 10);
        insertActivity(22, 1, 400, 500, 11);
        db->run("INSERT INTO session_flags (session_id, context_id, reason, flagged_at, snapshot) "
                "VALUES (11, 1, 'wrong', 600, '{}')");
    }

    SessionRecord session(std::int64_t id) { return store->sessions({ id }).at(id); }
    std::optional<std::int64_t> field(std::int64_t id, const std::string& name)
    {
        return value("SELECT " + name + " FROM contexts WHERE id = " + std::to_string(id));
    }
};

TEST_F(SessionSplitTest, ListsSessionsAndContextsMergedDirectlyInto)
{
    insertContext({ .id = 2, .lastActivityAt = 50, .mergedInto = 1 });
    insertContext({ .id = 3, .lastActivityAt = 90, .mergedInto = 1 });
    insertContext({ .id = 4, .lastActivityAt = 99, .mergedInto = 2 });
    std::vector<std::int64_t> ids;
    for (const ContextRecord& record : store->mergedContexts(1))
        ids.push_back(record.id);
    EXPECT_THAT(ids, ElementsAre(3, 2));
    ids.clear();
    for (const SessionRecord& record : store->contextSessions(1))
        ids.push_back(record.id);
    EXPECT_THAT(ids, ElementsAre(10, 11));
}

TEST_F(SessionSplitTest, SessionsGoToANewContextNamedByTheUser)
{
    db->run("INSERT INTO context_state (key, value) VALUES ('highestDeletedContext', '7')");
    const auto target = store->splitSessions({ session(11) }, 1, SessionSplit::NewContext { "  Fix ABC-12 \n" });
    ASSERT_EQ(target, 8);
    EXPECT_EQ(changeNotices(), 1);

    const auto record = store->context(8);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "Fix ABC-12");
    EXPECT_EQ(record->about, "");
    EXPECT_THAT(record->issueKeys, ElementsAre("ABC-12"));
    EXPECT_EQ(record->productivity, ContextProductivity::unproductive);
    EXPECT_TRUE(record->isNameSetByUser);
    EXPECT_TRUE(record->isDetected);
    EXPECT_EQ(record->projectID, 3);
    EXPECT_TRUE(record->isProjectSetByUser);
    EXPECT_EQ(record->createdAt, Date(400));
    EXPECT_EQ(field(8, "prompt_version"), 21);
    // The idle new context closes at its creation; the source keeps its creation time.
    EXPECT_EQ(record->status, ContextStatus::closed);
    EXPECT_EQ(field(8, "status_changed_at"), 400);
    EXPECT_EQ(field(1, "created_at"), 100);

    EXPECT_EQ(value("SELECT context_id FROM sessions WHERE id = 11"), 8);
    EXPECT_EQ(value("SELECT context_id FROM activities WHERE id = 22"), 8);
    EXPECT_EQ(value("SELECT context_id FROM activities WHERE id = 21"), 1);
    EXPECT_EQ(value("SELECT context_id FROM session_flags WHERE session_id = 11"), 8);
    // The return activity moved with its session.
    EXPECT_EQ(field(1, "return_activity_id"), std::nullopt);
    EXPECT_EQ(field(8, "return_activity_id"), 22);
    EXPECT_EQ(value("SELECT COUNT(*) FROM quiet_open_contexts WHERE context_id = 8"), 1);
}

TEST_F(SessionSplitTest, TheSourcesCreationMovesOnlyWhenItsEarliestWorkLeft)
{
    ASSERT_EQ(store->splitSessions({ session(10) }, 1, SessionSplit::NewContext { "Draft" }), 2);
    EXPECT_EQ(field(1, "created_at"), 400);
    EXPECT_EQ(field(2, "created_at"), 100);
    EXPECT_EQ(field(1, "return_activity_id"), 22);
    EXPECT_EQ(field(2, "return_activity_id"), std::nullopt);
}

TEST_F(SessionSplitTest, NothingHappensWhenNothingCanBeSplit)
{
    insertContext({ .id = 2, .mergedInto = 5 });
    insertSession(*db, 12, 1, 700, 800, "Empty");
    SessionRecord moved = session(11);
    moved.start = Date(401);
    const struct {
        const char* what;
        std::vector<SessionRecord> sessions;
        std::int64_t contextID;
        SessionSplitDestination destination;
    } cases[] = {
        { "unknown source", { session(11) }, 9, SessionSplit::NewContext { "New" } },
        { "merged source", { session(11) }, 2, SessionSplit::NewContext { "New" } },
        { "every session", { session(10), session(11), session(12) }, 1, SessionSplit::NewContext { "New" } },
        { "blank name", { session(11) }, 1, SessionSplit::NewContext { " \n " } },
        { "changed session", { moved }, 1, SessionSplit::NewContext { "New" } },
        { "no activities", { session(12) }, 1, SessionSplit::NewContext { "New" } },
        { "not merged into the source", { session(11) }, 1, SessionSplit::Restored { 2 } },
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(store->splitSessions(testCase.sessions, testCase.contextID, testCase.destination), std::nullopt)
            << testCase.what;
    }
    EXPECT_EQ(changeNotices(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts"), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM sessions WHERE context_id = 1"), 3);
}

TEST_F(SessionSplitTest, ARestoredContextComesBackAndReturnsToItsCloseWhenIdle)
{
    insertContext({ .id = 2,
        .name = "Merged",
        .status = "closed",
        .createdAt = 500,
        .lastActivityAt = 500,
        .statusChangedAt = 350,
        .mergedInto = 1 });
    const auto target = store->splitSessions({ session(11) }, 1, SessionSplit::Restored { 2 });
    ASSERT_EQ(target, 2);
    EXPECT_EQ(changeNotices(), 1);
    const auto record = store->context(2);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->createdAt, Date(400)); // never later than before
    EXPECT_EQ(record->lastActivityAt, Date(500));
    // Reopened at the moved work's start, then found idle: back to its old close.
    EXPECT_EQ(record->status, ContextStatus::closed);
    EXPECT_EQ(field(2, "status_changed_at"), 350);
    EXPECT_EQ(value("SELECT context_id FROM activities WHERE id = 22"), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM registration_queue WHERE kind = 'status_change' AND record_id IN "
                    "(SELECT id FROM context_status_changes WHERE context_id = 2)"),
        value("SELECT COUNT(*) FROM context_status_changes WHERE context_id = 2"));
}

} // namespace
} // namespace quorvel

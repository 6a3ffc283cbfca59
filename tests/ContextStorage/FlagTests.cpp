#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace test::StoreRows;
using FlagKind = ContextFlagEntry::Kind;

class FlagTest : public test::StoreFixture {
protected:
    FlagTest()
    {
        insertProject(*db, 3, "Quorvel");
        insertContext({ .id = 1, .name = "Report", .createdAt = 100, .lastActivityAt = 900, .about = "Writing" });
        db->run("UPDATE contexts SET project_id = 3 WHERE id = 1");
        insertContext({ .id = 2, .name = "Gone", .mergedInto = 1 });
        insertSession(*db, 10, 1, 100, 300, "Draft");
        insertSession(*db, 11, 1, 400, 600, "Review");
        insertActivity(20, 1, 100, 200, 10);
        insertActivity(21, 1, 200, 300, 10);
        insertActivity(22, 1, 400, 600, 11);
    }

    std::string text(const std::string& sql)
    {
        return db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.string(0); }).front();
    }
    static std::vector<std::string> activityTexts(const ContextFlagSnapshot& snapshot)
    {
        std::vector<std::string> result;
        for (const auto& activity : snapshot.activities)
            result.push_back(activity.sessionName + "@" + std::to_string(static_cast<int>(activity.start.secondsSince1970())));
        return result;
    }
};

TEST_F(FlagTest, AContextFlagKeepsItsCleanedReasonAndFirstSnapshot)
{
    EXPECT_TRUE(store->flagContext(1, "  wrong \n\n\r\n  project  ", { Date(200), Date(1000) }, Date(5000.7)));
    EXPECT_EQ(store->contextFlag(1), (ContextStore::FlagNote { "wrong project", Date(5000) }));
    EXPECT_EQ(changeNotices(), 1);

    EXPECT_FALSE(store->flagContext(1, "wrong project", { Date(0), Date(1000) }, Date(6000)));
    EXPECT_EQ(changeNotices(), 1);

    EXPECT_FALSE(store->flagContext(1, "not mine", { Date(0), Date(1000) }, Date(7000)));
    EXPECT_EQ(changeNotices(), 2);
    EXPECT_EQ(store->contextFlag(1), (ContextStore::FlagNote { "not mine", Date(5000) }));

    // The snapshot is the first one: activities overlapping [200, 1000), the one ending at 200 left out.
    const auto entries = store->recentFlags(20, true);
    ASSERT_EQ(entries.size(), 1u);
    const ContextFlagSnapshot& snapshot = entries.front().snapshot;
    EXPECT_EQ(entries.front().kind, FlagKind::context);
    EXPECT_EQ(snapshot.contextName, "Report");
    EXPECT_EQ(snapshot.contextAbout, "Writing");
    EXPECT_EQ(snapshot.productivity, "productive");
    EXPECT_EQ(snapshot.projectName, "Quorvel");
    EXPECT_THAT(activityTexts(snapshot), ElementsAre("Draft@200", "Review@400"));
    ASSERT_EQ(snapshot.sessions.size(), 2u);
    EXPECT_EQ(snapshot.sessions[0].name, "Draft");
    EXPECT_EQ(snapshot.sessions[1].end, Date(600));
    EXPECT_EQ(snapshot.sessions[1].boundaryReason, "");
}

TEST_F(FlagTest, ReasonsAreCutAndMissingOrMergedContextsAreNotFlagged)
{
    EXPECT_TRUE(store->flagContext(1, std::string(250, 'x'), { Date(0), Date(1) }, Date(10)));
    EXPECT_EQ(store->contextFlag(1)->reason, std::string(200, 'x'));

    const int notices = changeNotices();
    EXPECT_FALSE(store->flagContext(2, "merged", { Date(0), Date(1) }, Date(10)));
    EXPECT_FALSE(store->flagContext(99, "unknown", { Date(0), Date(1) }, Date(10)));
    store->unflagContext(99);
    store->unflagSession(99);
    EXPECT_EQ(changeNotices(), notices);
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_flags"), 1);

    store->unflagContext(1);
    EXPECT_EQ(changeNotices(), notices + 1);
    EXPECT_EQ(store->contextFlag(1), std::nullopt);
}

TEST_F(FlagTest, ASessionFlagLandsOnlyOnTheSessionTheCallerSaw)
{
    EXPECT_FALSE(store->flagSession(10, 2, Date(100), "other context", Date(50)));
    EXPECT_FALSE(store->flagSession(10, 1, Date(101), "other start", Date(50)));
    EXPECT_FALSE(store->flagSession(77, 1, Date(100), "no session", Date(50)));
    EXPECT_EQ(changeNotices(), 0);

    EXPECT_TRUE(store->flagSession(10, 1, Date(100.9), "split \n here", Date(50)));
    EXPECT_EQ(changeNotices(), 1);
    EXPECT_EQ(store->sessionFlags({ 10, 11 }),
        (std::map<std::int64_t, ContextStore::FlagNote> { { 10, { "split here", Date(50) } } }));
    EXPECT_FALSE(store->flagSession(10, 1, Date(100), "split here", Date(60)));
    EXPECT_EQ(changeNotices(), 1);

    const auto entries = store->recentFlags(10, false);
    ASSERT_EQ(entries.size(), 1u);
    const ContextFlagSnapshot& snapshot = entries.front().snapshot;
    EXPECT_EQ(snapshot.contextName, "Report");
    EXPECT_EQ(snapshot.productivity, "");
    EXPECT_EQ(snapshot.projectName, "");
    ASSERT_EQ(snapshot.sessions.size(), 1u);
    EXPECT_EQ(snapshot.sessions.front().name, "Draft");
    EXPECT_THAT(activityTexts(snapshot), ElementsAre("@100", "@200"));
}

TEST_F(FlagTest, TheFlagOfADeletedSessionStaysOnlyAsHistory)
{
    ASSERT_TRUE(store->flagSession(10, 1, Date(100), "wrong", Date(50)));
    db->run("DELETE FROM sessions WHERE id = 10");
    EXPECT_THAT(store->sessionFlags({ 10 }), IsEmpty());
    EXPECT_THAT(store->loadDay(Date(0), Date(1000)).sessionFlags, IsEmpty());
    ASSERT_EQ(store->recentFlags(10, true).size(), 1u);
    EXPECT_EQ(store->recentFlags(10, true).front().reason, "wrong");
    EXPECT_THAT(store->sessionFlags({}), IsEmpty());
}

TEST_F(FlagTest, FlagListsOrderByTimeKindAndId)
{
    ASSERT_TRUE(store->flagSession(10, 1, Date(100), "s10", Date(500)));
    ASSERT_TRUE(store->flagSession(11, 1, Date(400), "s11", Date(500)));
    ASSERT_TRUE(store->flagContext(1, "c1", { Date(0), Date(1) }, Date(500)));
    insertContext({ .id = 3, .name = "Older" });
    ASSERT_TRUE(store->flagContext(3, "c3", { Date(0), Date(1) }, Date(400)));

    std::vector<std::string> reasons;
    for (const auto& entry : store->recentFlags(3, true))
        reasons.push_back(entry.reason);
    EXPECT_THAT(reasons, ElementsAre("c1", "s11", "s10"));

    reasons.clear();
    for (const auto& entry : store->flags({ Date(400), Date(500) }))
        reasons.push_back(entry.reason);
    EXPECT_THAT(reasons, ElementsAre("c3"));
    reasons.clear();
    for (const auto& entry : store->flags({ Date(400), Date(501) }))
        reasons.push_back(entry.reason);
    EXPECT_THAT(reasons, ElementsAre("c3", "c1", "s10", "s11"));
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using namespace test::StoreRows;

class QuickJudgmentTest : public test::StoreFixture {
protected:
    std::optional<std::int64_t> lastActivity(std::int64_t contextID)
    {
        return value("SELECT last_activity_at FROM contexts WHERE id = " + std::to_string(contextID));
    }
    std::vector<std::optional<std::int64_t>> judgedTimes()
    {
        return column("SELECT judged_at FROM quick_judgments ORDER BY id");
    }
};

TEST_F(QuickJudgmentTest, EachJudgmentComesAfterTheNewest)
{
    const auto first = store->insertQuickJudgment(Date(1000.7), 3, std::nullopt, std::nullopt, false);
    EXPECT_EQ(first.judgedAt, Date(1000.7));
    EXPECT_EQ(
        store->insertQuickJudgment(Date(1000.2), std::nullopt, std::nullopt, std::nullopt, true).judgedAt, Date(1001));
    EXPECT_EQ(
        store->insertQuickJudgment(Date(995), std::nullopt, std::nullopt, std::nullopt, true).judgedAt, Date(1002));
    EXPECT_EQ(
        store->insertQuickJudgment(Date(1003), std::nullopt, std::nullopt, std::nullopt, true).judgedAt, Date(1003));
    // The clock stepped back an hour: the judgment still follows the newest one.
    const auto stepped = store->insertQuickJudgment(Date(1003 - 3600), std::nullopt, std::nullopt, std::nullopt, true);
    EXPECT_EQ(stepped.judgedAt, Date(1004));
    EXPECT_THAT(judgedTimes(), ElementsAre(1000, 1001, 1002, 1003, 1004));
    EXPECT_EQ(value("SELECT app_id FROM quick_judgments WHERE id = " + std::to_string(first.id)), 3);
    EXPECT_EQ(value("SELECT returnable FROM quick_judgments WHERE id = " + std::to_string(first.id)), 0);
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(QuickJudgmentTest, AJudgmentAfterTheClockSteppedBackMakesItsContextCurrent)
{
    insertContext({ .id = 1, .lastActivityAt = 5000 });
    insertContext({ .id = 2, .lastActivityAt = 100 });
    store->insertQuickJudgment(Date(5000), std::nullopt, std::nullopt, 1, true);
    EXPECT_EQ(store->currentContextID(), 1);
    store->insertQuickJudgment(Date(5000 - 3600), std::nullopt, std::nullopt, 2, true);
    EXPECT_EQ(store->currentContextID(), 2);
    EXPECT_THAT(judgedTimes(), ElementsAre(5000, 5001));
}

TEST_F(QuickJudgmentTest, AJudgmentOfAnotherContextEndsTheCurrentOnesWork)
{
    insertContext({ .id = 1, .lastActivityAt = 100 });
    insertContext({ .id = 2, .lastActivityAt = 100 });
    insertJudgment(1, 100, 1);
    insertFrame(150);
    insertFrame(180);
    insertFrame(200);

    store->insertQuickJudgment(Date(190), std::nullopt, std::nullopt, 1, true);
    EXPECT_EQ(lastActivity(1), 100);
    store->insertQuickJudgment(Date(200), std::nullopt, std::nullopt, 2, true);
    EXPECT_EQ(lastActivity(1), 180);
    store->insertQuickJudgment(Date(260), std::nullopt, std::nullopt, std::nullopt, true);
    EXPECT_EQ(lastActivity(2), 200);
}

TEST_F(QuickJudgmentTest, TheLatestUserFrameLeavesOutTheSystemsOwnAndHiddenApps)
{
    insertApp(*db, 1, "com.example.editor", "Editor");
    insertApp(*db, 2, "co.brenlow.quorvel", "Quorvel");
    insertApp(*db, 3, "co.brenlow.quorvel.helper", "Helper");
    insertApp(*db, 4, "com.example.menu", "Menu");
    insertHost(*db, 1, "b.example.com", "example.com");
    insertHost(*db, 2, "a.example.com", "example.com");
    insertFrame(100, "/s/a.mp4", 1, std::nullopt);
    addHostToLastFrame(*db, 1);
    addHostToLastFrame(*db, 2);
    insertFrame(110, "/s/a.mp4", 2, true);
    insertFrame(120, "/s/a.mp4", 3, true);
    insertFrame(130, "/s/a.mp4", 4, false);
    insertFrame(140, "/s/a.mp4", std::nullopt, true);

    EXPECT_EQ(store->latestUserFrame(std::nullopt), (ContextStore::FrameSample { Date(100), 1, 2 }));
    EXPECT_EQ(store->latestUserFrame(Date(99.9)), std::nullopt);
    insertFrame(150, "/s/a.mp4", 1, true);
    EXPECT_EQ(store->latestUserFrame(std::nullopt), (ContextStore::FrameSample { Date(150), 1, std::nullopt }));
    EXPECT_EQ(store->latestUserFrame(Date(149.5))->capturedAt, Date(100));
}

class CurrentContextCorrectionTest : public QuickJudgmentTest {
protected:
    CurrentContextCorrectionTest()
    {
        insertApp(*db, 1, "com.example.editor", "Editor");
        insertApp(*db, 2, "com.example.browser", "Browser");
        insertContext({ .id = 1, .lastActivityAt = 100 });
        insertContext({ .id = 2, .lastActivityAt = 100 });
        insertJudgment(1, 100, 1, true, 1);
        insertFrame(150, "/s/a.mp4", 1, true);
        insertFrame(200, "/s/a.mp4", 1, true);
        insertActivity(10, 2, 120, 190);
        db->run("UPDATE activities SET batch_id = 7");
    }

    void correct(Date coveredEnd = Date(180))
    {
        store->transaction([&] { store->correctCurrentContext({ { Date(120), 2 } }, 7, coveredEnd); });
    }
};

TEST_F(CurrentContextCorrectionTest, TheBatchsContextBecomesCurrentWhileTheScreenStaysTheSame)
{
    correct();
    EXPECT_EQ(store->currentContextID(), 2);
    EXPECT_THAT(judgedTimes(), ElementsAre(100, 150));
    EXPECT_EQ(value("SELECT app_id FROM quick_judgments WHERE judged_at = 150"), 1);
    EXPECT_EQ(lastActivity(2), 150);
}

TEST_F(CurrentContextCorrectionTest, NothingIsCorrectedWhenAConditionFails)
{
    struct Case {
        std::string name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases {
        { "judgment already resolves to the target",
            [this] { db->run("UPDATE contexts SET merged_into = 2 WHERE id = 1"); } },
        { "target closed",
            [this] { db->run("UPDATE contexts SET status = 'closed', status_changed_at = 195 WHERE id = 2"); } },
        { "later batch", [this] { insertActivity(11, 1, 185, 186); } },
        { "app switched since", [this] { insertFrame(210, "/s/a.mp4", 2, true); } },
        { "judgment not older than the frame", [this] { insertJudgment(2, 150, 1, true, 1); } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        db->run("DELETE FROM quick_judgments WHERE id != 1");
        db->run("DELETE FROM activities WHERE id != 10");
        db->run("DELETE FROM frames WHERE captured_at > 200");
        db->run("UPDATE contexts SET merged_into = NULL, status = 'open', status_changed_at = NULL");
        testCase.arrange();
        const auto before = judgedTimes();
        correct();
        EXPECT_EQ(judgedTimes(), before);
    }
}

TEST_F(QuickJudgmentTest, TheFlowShowsTheUsersFramesJudgmentsAndLatestActivities)
{
    insertApp(*db, 1, "com.example.editor", "Editor");
    insertApp(*db, 2, "co.brenlow.quorvel", "Quorvel");
    insertApp(*db, 3, "com.example.unnamed");
    insertContext({ .id = 1, .name = "Writing" });
    insertFrame(now.secondsSince1970() - 1900, "/s/a.mp4", 1); // before the window
    insertFrame(now.secondsSince1970() - 600, "/s/a.mp4", 1);
    insertFrame(now.secondsSince1970() - 500, "/s/a.mp4", 2);
    insertFrame(now.secondsSince1970() - 400, "/s/a.mp4", 3);
    insertJudgment(1, now.secondsSince1970() - 610, 1);
    for (int index = 0; index < 7; ++index)
        insertActivity(
            10 + index, 1, now.secondsSince1970() - 1000 + index * 100, now.secondsSince1970() - 950 + index * 100);

    const QuickFlow flow = store->quickFlow(now, 2);
    ASSERT_EQ(flow.moves.size(), 2U);
    EXPECT_EQ(flow.moves[0].app, "Editor");
    EXPECT_EQ(flow.moves[0].context, "Writing");
    EXPECT_EQ(flow.moves[1].app, "com.example.unnamed");
    EXPECT_EQ(flow.activities.size(), 5U);
}

TEST_F(QuickJudgmentTest, TheCorrectedContextIsTheNewestCorrectionOfTheSameAppAndHost)
{
    insertApp(*db, 1, "com.example.browser", "Browser");
    insertHost(*db, 5, "docs.example.com", "example.com");
    insertContext({ .id = 1, .mergedInto = 3 });
    insertContext({ .id = 2 });
    insertContext({ .id = 3 });
    insertJudgment(1, 100, 1, true, 1, 5);
    insertJudgment(2, 200, 2, true, 1, 5);
    insertJudgment(3, 300, std::nullopt, true, std::nullopt, std::nullopt);
    EXPECT_EQ(store->correctedContext("com.example.browser", "docs.example.com"), std::nullopt);

    db->run("UPDATE quick_judgments SET corrected_from = 9 WHERE id IN (1, 3)");
    EXPECT_EQ(store->correctedContext("com.example.browser", "docs.example.com")->id, 3);
    db->run("UPDATE quick_judgments SET corrected_from = 9 WHERE id = 2");
    EXPECT_EQ(store->correctedContext("com.example.browser", "docs.example.com")->id, 2);
    EXPECT_EQ(store->correctedContext("com.example.never", std::nullopt), std::nullopt);
    db->run("UPDATE quick_judgments SET context_id = 2 WHERE id = 3");
    EXPECT_EQ(store->correctedContext(std::nullopt, std::nullopt)->id, 2);
    EXPECT_EQ(store->siteDomain("docs.example.com"), "example.com");
    EXPECT_EQ(store->siteDomain("other.example.com"), std::nullopt);
}

TEST_F(QuickJudgmentTest, JudgedAppsAndSitesOfATimeRange)
{
    insertApp(*db, 1, "com.example.browser", "Browser");
    insertApp(*db, 2, "com.example.unnamed");
    insertHost(*db, 5, "docs.example.com", "example.com");
    insertHost(*db, 6, "mail.example.com", "example.com");
    insertJudgment(1, 100, 1, true, 1, 5);
    insertJudgment(2, 110, 2, true, 1, 6);
    insertJudgment(3, 120, std::nullopt, true, 2, std::nullopt);
    insertJudgment(4, 130, 1, true, 2, std::nullopt);

    const auto all = store->judgedAppsAndSites(Date(100), Date(130), std::nullopt);
    EXPECT_THAT(all.apps, UnorderedElementsAre("Browser", "com.example.unnamed"));
    EXPECT_THAT(all.sites, ElementsAre("example.com"));
    const auto some = store->judgedAppsAndSites(Date(100), Date(131), std::vector<std::int64_t> { 1 });
    EXPECT_THAT(some.apps, UnorderedElementsAre("Browser", "com.example.unnamed"));
    const auto none = store->judgedAppsAndSites(Date(0), Date(1000), std::vector<std::int64_t> {});
    EXPECT_THAT(none.apps, IsEmpty());
    EXPECT_THAT(none.sites, IsEmpty());
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using JudgedContext = ContextStore::JudgedContext;
using JudgedScreen = ContextStore::JudgedScreen;

class AnalysisLookupsTest : public test::StoreFixture {
protected:
    void insertSession(std::int64_t id, std::int64_t contextID, double start)
    {
        db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, ?, 'S', ?, ?)",
            { id, contextID, static_cast<std::int64_t>(start), static_cast<std::int64_t>(start) + 50 });
    }
    std::vector<std::int64_t> activityIDs(const std::vector<ActivityRecord>& activities)
    {
        std::vector<std::int64_t> ids;
        for (const ActivityRecord& activity : activities)
            ids.push_back(activity.id);
        return ids;
    }
};

TEST_F(AnalysisLookupsTest, ContextsWithUnsessionedActivitiesAsStored)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2, .mergedInto = 1 });
    insertContext({ .id = 3 });
    insertSession(10, 3, 0);
    insertActivity(1, 1, 0, 10);
    insertActivity(2, 1, 10, 20);
    insertActivity(3, 2, 20, 30);
    insertActivity(4, 3, 30, 40, 10);
    insertActivity(5, std::nullopt, 40, 50);
    EXPECT_THAT(store->contextsWithUnsessionedActivities(), UnorderedElementsAre(1, 2));
}

TEST_F(AnalysisLookupsTest, TheSessionBeforeATimeStartsStrictlyBeforeIt)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2 });
    insertSession(10, 1, 100);
    insertSession(12, 1, 200);
    insertSession(11, 1, 200);
    insertSession(20, 2, 150);
    insertActivity(3, 1, 130, 140, 10);
    insertActivity(1, 1, 100, 110, 10);
    insertActivity(2, 1, 100, 120, 10);

    EXPECT_EQ(store->sessionBefore(1, Date(100)), std::nullopt);
    const auto before = store->sessionBefore(1, Date(200.9));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->session.id, 10);
    EXPECT_THAT(activityIDs(before->activities), ElementsAre(1, 2, 3));
    EXPECT_EQ(activityIDs(store->activities(10)), activityIDs(before->activities));

    const auto latest = store->sessionBefore(1, Date(201));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->session.id, 12);
    EXPECT_THAT(latest->activities, IsEmpty());
}

TEST_F(AnalysisLookupsTest, LatestActivityStartIsNothingOnAnEmptyStore)
{
    EXPECT_EQ(store->latestActivityStart(), std::nullopt);
    insertActivity(1, std::nullopt, 500, 900);
    insertActivity(2, std::nullopt, 700, 800);
    EXPECT_EQ(store->latestActivityStart(), Date(700));
}

TEST_F(AnalysisLookupsTest, CorrectedJudgmentsIncludeBothEnds)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2, .mergedInto = 1 });
    insertJudgment(1, 100, 2);
    insertJudgment(2, 200, 1);
    insertJudgment(3, 300, 1);
    insertJudgment(4, 200, std::nullopt);
    insertJudgment(5, 250, 1); // not corrected
    db->run("UPDATE quick_judgments SET corrected_from = 9 WHERE id IN (1, 2, 3, 4)");

    EXPECT_THAT(store->correctedJudgments(Date(100), Date(300)),
        ElementsAre(JudgedContext { Date(100), 2 }, JudgedContext { Date(200), 1 }, JudgedContext { Date(300), 1 }));
    EXPECT_THAT(store->correctedJudgments(Date(200), Date(200)), ElementsAre(JudgedContext { Date(200), 1 }));
}

TEST_F(AnalysisLookupsTest, JudgmentsAfterATimeFollowOneMergeStep)
{
    insertContext({ .id = 1, .mergedInto = 2 });
    insertContext({ .id = 2, .mergedInto = 3 });
    insertContext({ .id = 3 });
    db->run("INSERT INTO apps (id, bundle_id, name) VALUES (1, 'com.example.editor', 'Editor')");
    db->run("INSERT INTO sites (id, domain) VALUES (1, 'example.com')");
    db->run("INSERT INTO hosts (id, name, site_id) VALUES (1, 'docs.example.com', 1)");
    insertJudgment(1, 100, 3, true, 1, 1); // not after the time
    insertJudgment(2, 101, 1, true, 1, 1);
    insertJudgment(3, 102, std::nullopt, true, 1);
    insertJudgment(4, 103, 42); // deleted context
    insertJudgment(6, 104, 3, true, 7, 7); // unknown app and host
    insertJudgment(5, 104, 2, true, 1);

    EXPECT_THAT(store->judgments(Date(100.5)),
        ElementsAre(JudgedScreen { Date(101), 2, "com.example.editor", "docs.example.com" },
            JudgedScreen { Date(104), 3, "com.example.editor", std::nullopt },
            JudgedScreen { Date(104), 3, std::nullopt, std::nullopt }));
}

} // namespace
} // namespace quorvel

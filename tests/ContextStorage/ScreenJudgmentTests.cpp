#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Rules/ScreenDecision.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace test::StoreRows;
using Existing = ScreenJudgment::Existing;
using Created = ScreenJudgment::Created;

class ScreenJudgmentTest : public test::StoreFixture {
protected:
    const double t = 1'700'000'000;

    ScreenJudgment judgment(std::optional<std::int64_t> contextID = std::nullopt)
    {
        ScreenJudgment result;
        result.time = Date(t);
        result.contextID = contextID;
        result.promptVersion = 22;
        return result;
    }
    void context(std::int64_t id, const std::string& name = "Context")
    {
        insertContext({ .id = id, .name = name, .createdAt = t - 600, .lastActivityAt = t - 60 });
    }
    // A judgment with a guess, as the screen judgment stores them.
    void guessed(std::int64_t id, double at, std::optional<std::int64_t> contextID,
        std::optional<double> subjectSince = std::nullopt)
    {
        insertJudgment(id, at, contextID);
        db->run("UPDATE quick_judgments SET guess_broad = 'broad', guess_narrower = 'narrower', subject_since = ? "
                "WHERE id = ?",
            { subjectSince ? SQLiteConnection::Value(static_cast<std::int64_t>(*subjectSince))
                           : SQLiteConnection::Value(nullptr),
                id });
    }
    std::optional<std::int64_t> judgmentContext(std::int64_t id)
    {
        return value("SELECT context_id FROM quick_judgments WHERE id = " + std::to_string(id));
    }
    std::optional<std::int64_t> field(std::int64_t id, const std::string& name)
    {
        return value("SELECT " + name + " FROM contexts WHERE id = " + std::to_string(id));
    }
};

TEST(ScreenJudgmentBuilder, ResolvesKeysAndDropsUnknownOnes)
{
    ScreenDecision decision;
    decision.choice = ScreenDecision::New { "n1", ContextProductivity::unproductive, "Video", "Watching" };
    decision.stage = ContextStage::subject;
    decision.projectKey = "p1";
    decision.returnable = false;
    decision.guess = ScreenDecision::Guess {
        "broad", "narrower", "narrowest", true, { { "s2", 3 }, { "s1", 2 }, { "s3", 1 }, { "s4", 0 }, { "s9", 2 } }
    };
    decision.moves = { { "s1", "n1" }, { "s2", "c1" }, { "s9", "c1" }, { "s1", "c9" } };
    decision.merges = { { "c1", { "c2", "c9" } }, { "c9", { "c1" } }, { "c2", {} } };
    decision.changes = { { "n1", "Name", std::nullopt, "Latest", "none" }, { "c2", std::nullopt, "About", std::nullopt, "p1" },
        { "c9", "Lost", std::nullopt, std::nullopt, std::nullopt } };

    const std::vector<std::int64_t> projects { 30 };
    const ScreenJudgment::Request request {
        .time = Date(100),
        .bundleID = "com.example.player",
        .host = "video.example.com",
        .title = "Episode",
        .contextKeys = { { "c1", 1 }, { "c2", 2 } },
        .screenKeys = { { "s1", 11 }, { "s2", 12 }, { "s3", 13 }, { "s4", 14 } },
        .projectKeys = PromptKeys("p", projects),
        .recordsJudgment = true,
        .gathersSubjectScreens = true,
        .promptVersion = 22,
    };
    const ScreenJudgment built = ScreenJudgment::fromDecision(decision, request);
    EXPECT_EQ(built.contextID, std::nullopt);
    EXPECT_EQ(built.newContext,
        (ScreenJudgment::NewContext { ContextProductivity::unproductive, "Video", "Watching", ContextStage::subject }));
    EXPECT_EQ(built.projectID, 30);
    EXPECT_FALSE(built.returnable);
    ASSERT_TRUE(built.guess);
    EXPECT_THAT(built.guess->sameSubject, ElementsAre(11, 12)); // levels 2 and 3 in key order
    EXPECT_EQ(built.guess->title, "Episode");
    EXPECT_THAT(built.moves,
        ElementsAre(ScreenJudgment::Move { 11, Created {} }, ScreenJudgment::Move { 12, Existing { 1 } }));
    EXPECT_THAT(built.merges, ElementsAre(ScreenJudgment::Merge { 1, { 2 } }, ScreenJudgment::Merge { 2, {} }));
    ASSERT_EQ(built.changes.size(), 2u);
    EXPECT_EQ(built.changes[0].context, ScreenJudgment::Target(Created {}));
    EXPECT_EQ(built.changes[0].projectID, std::nullopt);
    EXPECT_EQ(built.changes[1].projectID, 30);
    EXPECT_FALSE(built.isEmpty());

    ScreenDecision none;
    none.projectKey = "p1";
    const ScreenJudgment unrecorded = ScreenJudgment::fromDecision(none, { .recordsJudgment = false });
    EXPECT_EQ(unrecorded.projectID, std::nullopt);
    EXPECT_TRUE(unrecorded.isEmpty());
}

TEST_F(ScreenJudgmentTest, AScreenJoinsTheSurvivorOfItsContext)
{
    context(2);
    insertContext({ .id = 1, .mergedInto = 2 });
    insertProject(*db, 5, "Quorvel");
    auto screen = judgment(1);
    screen.projectID = 5;
    screen.bundleID = "com.example.editor";
    screen.host = "docs.example.com";
    const auto applied = store->applyScreenJudgment(screen);
    EXPECT_EQ(applied, (ContextStore::AppliedScreenJudgment { Date(t), 2, std::nullopt }));
    EXPECT_EQ(value("SELECT context_id FROM quick_judgments"), 2);
    EXPECT_EQ(field(2, "project_id"), 5);
    EXPECT_EQ(field(2, "last_activity_at"), static_cast<std::int64_t>(t));
    EXPECT_EQ(value("SELECT COUNT(*) FROM quick_judgments q JOIN apps a ON a.id = q.app_id JOIN hosts h ON "
                    "h.id = q.host_id"),
        1);
    EXPECT_EQ(changeNotices(), 1);
}

TEST_F(ScreenJudgmentTest, AnUnknownContextKeyRecordsTheScreenWithoutContextOrProject)
{
    context(1);
    insertProject(*db, 5, "Quorvel");
    ScreenDecision decision;
    decision.choice = ScreenDecision::Existing { "c7" };
    decision.projectKey = "p1";
    const std::vector<std::int64_t> projects { 5 };
    const auto screen = ScreenJudgment::fromDecision(
        decision, { .time = Date(t), .contextKeys = { { "c1", 1 } }, .projectKeys = PromptKeys("p", projects) });
    const auto applied = store->applyScreenJudgment(screen);
    EXPECT_EQ(applied.contextID, std::nullopt);
    EXPECT_EQ(value("SELECT COUNT(*) FROM quick_judgments WHERE context_id IS NULL"), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts WHERE project_id IS NOT NULL"), 0);
}

TEST_F(ScreenJudgmentTest, ANewContextTakesAnIdAboveEveryDeletedOne)
{
    context(10);
    insertContext({ .id = 9, .mergedInto = 99 }); // resolves nowhere
    db->run("INSERT INTO context_state (key, value) VALUES ('highestDeletedContext', '15')");
    auto screen = judgment(9);
    screen.newContext = ScreenJudgment::NewContext { ContextProductivity::unproductive, "Watch ABC-1", "About",
        ContextStage::subject };
    const auto applied = store->applyScreenJudgment(screen);
    EXPECT_EQ(applied.createdContextID, 16);
    EXPECT_EQ(applied.contextID, 16);
    const auto record = store->context(16);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "Watch ABC-1");
    EXPECT_THAT(record->issueKeys, ElementsAre("ABC-1"));
    EXPECT_TRUE(record->isDetected);
    EXPECT_EQ(record->createdAt, Date(t));
    EXPECT_EQ(field(16, "prompt_version"), 22);
    EXPECT_EQ(store->contextStages({ 16, 10, 77 }), (std::map<std::int64_t, ContextStage> { { 16, ContextStage::subject } }));
    EXPECT_EQ(value("SELECT SUM(count) FROM usage_counts WHERE name = 'contexts.detected'"), 1);
}

TEST_F(ScreenJudgmentTest, AScreenOfTheNewestJudgmentsSecondIsStampedASecondLater)
{
    context(1);
    insertJudgment(1, t, 1);
    EXPECT_EQ(store->applyScreenJudgment(judgment(1)).judgedAt, Date(t + 1));
    EXPECT_EQ(value("SELECT MAX(judged_at) FROM quick_judgments"), static_cast<std::int64_t>(t + 1));
}

TEST_F(ScreenJudgmentTest, AContextClosedWithinADayReopensKeepingItsCloseTime)
{
    const struct {
        double closedHoursBefore;
        std::string productivity;
        bool explicitly;
        bool reopens;
    } cases[] = {
        { 23, "productive", false, true },
        { 25, "productive", false, false },
        { 23, "productive", true, false },
        { 23, "unproductive", true, true },
    };
    std::int64_t id = 0;
    for (const auto& testCase : cases) {
        ++id;
        const double closedAt = t - testCase.closedHoursBefore * 3600;
        insertContext({ .id = id,
            .productivity = testCase.productivity,
            .status = "closed",
            .createdAt = closedAt - 60,
            .lastActivityAt = closedAt,
            .statusChangedAt = closedAt,
            .closedExplicitly = testCase.explicitly });
        store->applyScreenJudgment(judgment(id));
        const auto record = store->context(id);
        EXPECT_EQ(record->isOpen(), testCase.reopens) << id;
        EXPECT_EQ(field(id, "status_changed_at"), static_cast<std::int64_t>(closedAt)) << id;
    }
}

TEST_F(ScreenJudgmentTest, AGuessJoinsTheChainsOfItsSubjectUnderTheEarliestStart)
{
    context(1);
    guessed(1, t - 300, 1, 100);
    guessed(2, t - 200, 1, 100);
    guessed(3, t - 100, 1, 200);
    auto screen = judgment(1);
    screen.guess = ScreenJudgment::Guess { "b", "n", "nn", true, { 3, 1 }, "Title" };
    store->applyScreenJudgment(screen);
    EXPECT_EQ(value("SELECT COUNT(*) FROM quick_judgments WHERE subject_since = 100"), 4);
    EXPECT_EQ(value("SELECT COUNT(*) FROM quick_judgments WHERE guess_title = 'Title' AND has_subject = 1"), 1);

    screen.time = Date(t + 50);
    screen.guess->sameSubject = {};
    store->applyScreenJudgment(screen);
    EXPECT_EQ(value("SELECT subject_since FROM quick_judgments ORDER BY id DESC LIMIT 1"),
        static_cast<std::int64_t>(t + 50));

    screen.time = Date(t + 60);
    screen.guess->hasSubject = false;
    store->applyScreenJudgment(screen);
    EXPECT_EQ(value("SELECT subject_since FROM quick_judgments ORDER BY id DESC LIMIT 1"), std::nullopt);
}

TEST_F(ScreenJudgmentTest, PreviousScreensStopAtAHalfHourGap)
{
    insertApp(*db, 1, "com.example.unnamed");
    guessed(1, t - 70 * 60, std::nullopt);
    guessed(2, t - 20 * 60, std::nullopt);
    guessed(3, t - 10 * 60, 1);
    insertJudgment(4, t - 5 * 60, std::nullopt); // no guess
    db->run("UPDATE quick_judgments SET app_id = 1 WHERE id = 3");
    const auto screens = store->recentJudgedScreens(Date(t));
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].id, 2);
    EXPECT_EQ(screens[1].id, 3);
    EXPECT_EQ(screens[1].app, "com.example.unnamed");
    EXPECT_EQ(screens[1].narrowest, "");
    EXPECT_EQ(screens[1].contextID, 1);
}

TEST_F(ScreenJudgmentTest, AnEmptyJudgmentStillRefreshesAndPosts)
{
    auto screen = judgment();
    screen.recordsJudgment = false;
    ASSERT_TRUE(screen.isEmpty());
    const auto applied = store->applyScreenJudgment(screen);
    EXPECT_EQ(applied, (ContextStore::AppliedScreenJudgment { Date(t), std::nullopt, std::nullopt }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM quick_judgments"), 0);
    EXPECT_EQ(changeNotices(), 1);
}

// --- Changes carried by a screen judgment ---

TEST_F(ScreenJudgmentTest, MovesLeavePinnedSourcesAndMoveEachRowOnce)
{
    context(1);
    context(2);
    context(3);
    db->run("UPDATE contexts SET pinned = 1 WHERE id IN (1, 3)");
    guessed(1, t - 300, 1); // in a pinned context: stays
    guessed(2, t - 200, 2); // into a pinned context: moves
    guessed(3, t - 100, 2); // two moves: the first wins
    insertJudgment(4, t - 50, 2); // no guess: stays
    auto screen = judgment(2);
    screen.moves = { { 1, Existing { 2 } }, { 2, Existing { 3 } }, { 3, Existing { 1 } }, { 3, Existing { 3 } },
        { 4, Existing { 3 } }, { 3, Created {} } };
    store->applyScreenJudgment(screen);
    EXPECT_EQ(judgmentContext(1), 1);
    EXPECT_EQ(judgmentContext(2), 3);
    EXPECT_EQ(judgmentContext(3), 1);
    EXPECT_EQ(judgmentContext(4), 2);
}

TEST_F(ScreenJudgmentTest, AnUnrecordedScreenCannotMoveTheNewestJudgment)
{
    context(1);
    context(2);
    guessed(1, t - 200, 1);
    guessed(2, t - 100, 1);
    auto screen = judgment();
    screen.recordsJudgment = false;
    screen.moves = { { 1, Existing { 2 } }, { 2, Existing { 2 } } };
    EXPECT_EQ(store->applyScreenJudgment(screen).contextID, std::nullopt);
    EXPECT_EQ(judgmentContext(1), 2);
    EXPECT_EQ(judgmentContext(2), 1);
}

TEST_F(ScreenJudgmentTest, AnEmptiedDetectedContextGoesUnlessTheUserTouchedIt)
{
    context(1);
    context(2);
    context(3);
    guessed(1, t - 300, 1);
    guessed(2, t - 200, 2);
    insertNote(*db, 1, 2, "Keep me", static_cast<std::int64_t>(t * 1000));
    auto screen = judgment(3);
    screen.moves = { { 1, Existing { 3 } }, { 2, Existing { 3 } } };
    store->applyScreenJudgment(screen);
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts WHERE id = 1"), 0);
    EXPECT_EQ(store->stateInt64(StateKeys::highestDeletedContext()), 1);
    EXPECT_TRUE(store->context(2));
    EXPECT_TRUE(store->isUserEdited(2));
    EXPECT_FALSE(store->isUserEdited(3));
}

TEST_F(ScreenJudgmentTest, UserEditsOfAContextOrOneMergedIntoItCount)
{
    const std::vector<std::string> edits = {
        "UPDATE contexts SET name_set_by_user = 1 WHERE id = 2",
        "UPDATE contexts SET project_set_by_user = 1 WHERE id = 2",
        "INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) VALUES (2, '', 0, '{}')",
        "INSERT INTO session_flags (session_id, context_id, reason, flagged_at, snapshot) VALUES (NULL, 2, '', 0, '{}')",
        "INSERT INTO productivity_corrections (context_id, from_productivity, to_productivity, corrected_at) VALUES "
        "(2, 'productive', 'unproductive', 0)",
        "INSERT INTO project_corrections (context_id, from_project_id, to_project_id, corrected_at) VALUES (2, NULL, "
        "1, 0)",
    };
    for (const std::string& edit : edits) {
        db->run("DELETE FROM contexts");
        db->run("DELETE FROM context_flags");
        db->run("DELETE FROM session_flags");
        db->run("DELETE FROM productivity_corrections");
        db->run("DELETE FROM project_corrections");
        context(1);
        insertContext({ .id = 2, .mergedInto = 1 });
        insertContext({ .id = 3, .mergedInto = 2 });
        EXPECT_FALSE(store->isUserEdited(1)) << edit;
        db->run(edit);
        EXPECT_TRUE(store->isUserEdited(1)) << edit;
        EXPECT_TRUE(store->isUserEdited(2)) << edit;
        EXPECT_FALSE(store->isUserEdited(3)) << edit;
    }
}

TEST_F(ScreenJudgmentTest, MergesSkipPinnedMembersAndFollowTheKeptContext)
{
    context(1);
    context(2);
    context(3);
    context(4);
    db->run("UPDATE contexts SET pinned = 1 WHERE id = 3");
    db->run("UPDATE contexts SET merged_into = 2 WHERE id = 4");
    insertJudgment(1, t - 100, 1);
    auto screen = judgment(1);
    screen.merges = { { 2, { 3 } }, { 4, { 1 } } }; // every member pinned; a kept context merged away
    const auto applied = store->applyScreenJudgment(screen);
    EXPECT_EQ(field(1, "merged_into"), 2); // kept context 4 was merged into 2
    EXPECT_EQ(field(3, "merged_into"), std::nullopt);
    EXPECT_EQ(applied.contextID, 2);
    EXPECT_EQ(judgmentContext(1), 2);
}

TEST_F(ScreenJudgmentTest, ChangesOfANewContextNeedOneToBeCreated)
{
    context(1, "Old name");
    auto screen = judgment(1);
    screen.changes = { { Created {}, "Lost", std::nullopt, std::nullopt, std::nullopt },
        { Existing { 1 }, "New name", "New about", "Step", std::nullopt } };
    store->applyScreenJudgment(screen);
    const auto record = store->context(1);
    EXPECT_EQ(record->name, "New name");
    EXPECT_EQ(record->latest, "Step");
}

TEST_F(ScreenJudgmentTest, ANewSubjectContextGathersItsChainFromBroadContexts)
{
    insertContext({ .id = 1, .createdAt = t - 600, .lastActivityAt = t - 60 });
    insertContext({ .id = 2, .createdAt = t - 600, .lastActivityAt = t - 60 });
    insertContext({ .id = 3, .createdAt = t - 600, .lastActivityAt = t - 60 });
    db->run("UPDATE contexts SET stage = 'broad' WHERE id IN (1, 3)");
    db->run("UPDATE contexts SET stage = 'subject' WHERE id = 2");
    db->run("UPDATE contexts SET pinned = 1 WHERE id = 3");
    guessed(1, t - 300, 1, t - 300); // broad: gathered
    guessed(2, t - 200, 2, t - 300); // subject context: stays
    guessed(3, t - 100, 3, t - 300); // pinned: stays
    guessed(4, t - 90, 1, t - 90); // another chain: stays
    auto screen = judgment();
    screen.newContext = ScreenJudgment::NewContext { ContextProductivity::productive, "Subject", "", ContextStage::subject };
    screen.gathersSubjectScreens = true;
    screen.guess = ScreenJudgment::Guess { "b", "n", "nn", true, { 1 }, std::nullopt };
    const auto applied = store->applyScreenJudgment(screen);
    ASSERT_EQ(applied.createdContextID, 4);
    EXPECT_EQ(judgmentContext(1), 4);
    EXPECT_EQ(judgmentContext(2), 2);
    EXPECT_EQ(judgmentContext(3), 3);
    EXPECT_EQ(judgmentContext(4), 1);
    EXPECT_TRUE(store->context(1)); // still holds a judgment
}

} // namespace
} // namespace quorvel

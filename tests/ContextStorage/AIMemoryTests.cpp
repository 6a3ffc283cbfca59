#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace test::StoreRows;
using CorrectionKind = AIMemoryInput::Correction::Kind;

constexpr double dayStart = 86400 * 100;
constexpr double dayEnd = dayStart + 86400;

class AIMemoryTest : public test::StoreFixture {
protected:
    std::optional<std::string> state(const std::string& key)
    {
        auto texts = db->query("SELECT value FROM context_state WHERE key = ?", { key },
            [](const SQLiteConnection::Row& row) { return row.string(0); });
        if (texts.empty())
            return std::nullopt;
        return texts.front();
    }
    void correctProject(std::int64_t contextID, std::optional<std::int64_t> from, std::optional<std::int64_t> to,
        double at)
    {
        db->run("INSERT INTO project_corrections (context_id, from_project_id, to_project_id, corrected_at) "
                "VALUES (?, ?, ?, ?)",
            { contextID, SQLiteValues::optionalInt64(from), SQLiteValues::optionalInt64(to),
                static_cast<std::int64_t>(at) });
    }
    void correctProductivity(std::int64_t contextID, const std::string& from, const std::string& to, double at)
    {
        db->run("INSERT INTO productivity_corrections (context_id, from_productivity, to_productivity, corrected_at) "
                "VALUES (?, ?, ?, ?)",
            { contextID, from, to, static_cast<std::int64_t>(at) });
    }
    AIMemoryInput::Observation observe() { return store->memoryObservation({ Date(dayStart), Date(dayEnd) }); }
};

TEST_F(AIMemoryTest, TheMemoryReadsEmptyUntilSavedAndTheDayMovesOnAlone)
{
    EXPECT_EQ(store->aiMemory(), AIMemory {});
    db->run("INSERT INTO context_state (key, value) VALUES ('aiMemory', 'not json')");
    EXPECT_EQ(store->aiMemory(), AIMemory {});

    AIMemory memory;
    memory.general = { "Reading the docs is work" };
    memory.projects = { { 3, "Store work" } };
    store->saveAIMemory(memory, Date(dayStart + 0.5));
    EXPECT_EQ(store->aiMemory(), memory);
    EXPECT_EQ(state("aiMemoryReflectedDay"), "8640000.5");

    store->saveAIMemory(std::nullopt, Date(dayEnd));
    EXPECT_EQ(store->aiMemory(), memory);
    EXPECT_EQ(store->stateDate(StateKeys::aiMemoryReflectedDay()), Date(dayEnd));
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(AIMemoryTest, OnlyRecentUnanalysedWorkHoldsTheDayBack)
{
    const Date now(dayEnd + 7200);
    const DateInterval day { Date(dayStart), Date(dayEnd) };
    const Date since = now.adding(-86400);
    // A segment that began two days ago and reaches into the day is given up.
    insertFrame(dayStart - 86400, "/segments/old.mp4");
    insertFrame(dayStart + 100, "/segments/old.mp4");
    EXPECT_FALSE(store->hasPendingAnalysis(day, since));

    // One that began an hour before the day's end and overlaps it holds it back until batched.
    insertFrame(dayEnd - 3600, "/segments/new.mp4");
    EXPECT_TRUE(store->hasPendingAnalysis(day, since));
    db->run("INSERT INTO analysis_batch_segments (segment_path, batch_id) VALUES ('/segments/new.mp4', 1)");
    EXPECT_FALSE(store->hasPendingAnalysis(day, since));

    db->run("INSERT INTO analysis_batches (id, start_at, end_at, status, attempts, analyzed_at) VALUES "
            "(1, ?, ?, 'failed', 1, 0)",
        { static_cast<std::int64_t>(dayEnd - 600), static_cast<std::int64_t>(dayEnd + 60) });
    EXPECT_TRUE(store->hasPendingAnalysis(day, since));
    db->run("UPDATE analysis_batches SET status = 'done'");
    EXPECT_FALSE(store->hasPendingAnalysis(day, since));
}

TEST_F(AIMemoryTest, TheObservationHoldsTheDaysContextsAndTheirFirstClues)
{
    insertProject(*db, 3, "Quorvel");
    insertContext({ .id = 1, .name = "Before", .createdAt = dayStart - 1 });
    insertContext({ .id = 2, .productivity = "unproductive", .name = "Start", .createdAt = dayStart, .about = "A" });
    insertContext({ .id = 3, .name = "Next day", .createdAt = dayEnd });
    insertContext({ .id = 4, .name = "Made by hand", .createdAt = dayStart + 10, .detected = false });
    db->run("UPDATE contexts SET project_id = 3, project_set_by_user = 1 WHERE id = 4");
    insertActivity(1, 2, dayStart, dayStart + 10);
    insertActivity(2, 2, dayStart + 10, dayStart + 20);
    insertActivity(3, 2, dayStart + 20, dayStart + 30);
    db->run("UPDATE activities SET clues = '[\"x\",\"y\"]' WHERE id = 1");
    db->run("UPDATE activities SET clues = 'broken' WHERE id = 2");
    db->run("UPDATE activities SET clues = '[\"z\"]' WHERE id = 3");
    insertApp(*db, 1, "com.example.editor", "Editor");
    insertHost(*db, 1, "docs.example.com", "example.com");
    insertJudgment(1, dayStart + 5, 2, true, 1, 1);
    insertJudgment(2, dayStart + 6, 2, true, 1, std::nullopt);

    const auto observation = observe();
    ASSERT_EQ(observation.contexts.size(), 2u);
    const auto& start = observation.contexts[0];
    EXPECT_EQ(start.name, "Start");
    EXPECT_EQ(start.productivity, ContextProductivity::unproductive);
    EXPECT_TRUE(start.isDetected);
    EXPECT_THAT(start.clues, ElementsAre("x", "y"));
    EXPECT_THAT(start.features.apps, ElementsAre("Editor", "App"));
    EXPECT_THAT(start.features.sites, ElementsAre("example.com"));
    const auto& manual = observation.contexts[1];
    EXPECT_EQ(manual.name, "Made by hand");
    EXPECT_FALSE(manual.isDetected);
    EXPECT_EQ(manual.project, "Quorvel");
    EXPECT_TRUE(manual.isProjectSetByUser);
    EXPECT_THAT(observation.corrections, IsEmpty());
    EXPECT_THAT(observation.flags, IsEmpty());
}

TEST_F(AIMemoryTest, CorrectionsFollowMergesAndDropWhatSaysNothing)
{
    insertProject(*db, 3, "Quorvel");
    insertContext({ .id = 1, .name = "Kept", .createdAt = 10, .about = "kept about" });
    insertContext({ .id = 2, .name = "Merged", .createdAt = 10, .mergedInto = 1 });
    const double at = dayStart + 100;
    correctProject(2, std::nullopt, 3, at); // on a merged context: reported on the kept one
    correctProductivity(1, "productive", "unproductive", at); // same second: after the project one
    correctProductivity(1, "productive", "productive", at - 50); // written for every context made by hand
    correctProject(1, std::nullopt, 99, at - 40); // to a deleted project: none to none
    correctProject(42, std::nullopt, 3, at - 30); // a deleted context
    correctProject(1, 3, std::nullopt, at - 20);
    correctProject(1, std::nullopt, 3, dayEnd); // the next day

    const auto observation = observe();
    std::vector<std::string> lines;
    for (const auto& correction : observation.corrections)
        lines.push_back(std::string(correction.kind == CorrectionKind::project ? "project" : "productivity") + " "
            + correction.contextName + " " + correction.from + ">" + correction.to);
    EXPECT_THAT(lines,
        ElementsAre("project Kept Quorvel>none", "project Kept none>Quorvel", "productivity Kept productive>unproductive"));
    EXPECT_EQ(observation.corrections.front().about, "kept about");
    EXPECT_EQ(observation.corrections.front().correctedAt, Date(at - 20));
}

TEST_F(AIMemoryTest, StatisticsCountContextsMadeBeforeTheDayEndsAndFlagsAreTheDays)
{
    insertApp(*db, 1, "com.example.editor", "Editor");
    for (std::int64_t id = 1; id <= 3; ++id) {
        insertContext({ .id = id, .name = "C" + std::to_string(id), .createdAt = id == 3 ? dayEnd : dayStart + 1 });
        insertJudgment(id, dayStart + static_cast<double>(id), id, true, 1, std::nullopt);
    }
    db->run("INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) VALUES (1, 'today', ?, '{}'), "
            "(2, 'yesterday', ?, '{}')",
        { static_cast<std::int64_t>(dayStart + 5), static_cast<std::int64_t>(dayStart - 5) });

    const auto observation = observe();
    ASSERT_EQ(observation.flags.size(), 1u);
    EXPECT_EQ(observation.flags.front().reason, "today");
    // The editor is shared by the two contexts made before the day's end, not the third.
    ASSERT_FALSE(observation.stats.empty());
    EXPECT_THAT(observation.stats, testing::Contains(testing::HasSubstr("2 contexts")));
    EXPECT_THAT(observation.stats, testing::Not(testing::Contains(testing::HasSubstr("3 contexts"))));
}

} // namespace
} // namespace quorvel

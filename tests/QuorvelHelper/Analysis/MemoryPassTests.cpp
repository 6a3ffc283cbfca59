#include "tests/QuorvelHelper/Analysis/PassesFixture.hpp"

namespace quorvel {
namespace {

class MemoryPassTest : public test::PassesFixture {
protected:
    // The start of the day `daysBack` days before today (1 is yesterday, 2026-03-06).
    static Date dayStart(int daysBack) { return Date(start - 9 * 3600 - daysBack * 86400.0); }

    void reflected(int daysBack) { rows.store->saveAIMemory(std::nullopt, dayStart(daysBack)); }
    std::optional<Date> reflectedDay() { return rows.store->stateDate(StateKeys::aiMemoryReflectedDay()); }
    // A context made at ten in the morning of the day.
    void contextOn(int daysBack, std::int64_t id, const std::string& name)
    {
        rows.context({ .id = id, .name = name, .lastActivityAt = dayStart(daysBack).adding(36000).secondsSince1970(),
            .projectID = 1 });
    }

    ContextRule memoryRule = rule("memory", "Remember. {{write_memory}}");
};

TEST_F(MemoryPassTest, ReflectsADueDayAndStoresTheNamedMemoryForKnownProjects)
{
    rows.project(1, "Web", "Site a/b");
    reflected(2);
    contextOn(1, 1, "Docs");
    replies.push_back(R"({"write_memory":[{"projects":[{"name":"Web","note":"Site work"},{"name":"Gone","note":"x"}],)"
                      R"("apps":[],"sites":[],"general":["Prefer docs"]}]})");
    run(passes().writeMemory(memoryRule, {}));

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].task, ModelTask::memory);
    EXPECT_EQ(requests[0].prompt,
        "Date: 2026-03-06\n\nCurrent memory:\n{\n  \"projects\" : [],\n  \"apps\" : [],\n  \"sites\" : [],\n"
        "  \"general\" : []\n}"
        "\n\nProject list:\n[\n  {\n    \"name\" : \"Web\",\n    \"about\" : \"Site a/b\"\n  }\n]"
        "\n\nContexts created today (time | name — about | productivity | project | apps | sites | clues):\n"
        "- 10:00 | Docs | productive | project: Web | apps: - | sites: -"
        "\n\nWhat the user corrected today (AI value → value the user chose):\nnone"
        "\n\nWhat the user flagged today (time kind \"name\": reason | sessions and activities at the time):\nnone"
        "\n\nCumulative stats for the sites and apps seen today:\nnone");
    const auto memory = rows.store->aiMemory();
    EXPECT_EQ(memory.projects, (std::vector<AIMemory::ProjectNote> { { 1, "Site work" } }));
    EXPECT_EQ(memory.general, std::vector<std::string> { "Prefer docs" });
    EXPECT_EQ(reflectedDay(), dayStart(1));
}

TEST_F(MemoryPassTest, AFailingDayKeepsTheDaysStoredBeforeIt)
{
    rows.project(1, "Web");
    reflected(4);
    contextOn(3, 1, "First");
    contextOn(2, 2, "Second");
    contextOn(1, 3, "Third");
    replies.push_back(R"({"write_memory":[{"projects":[],"apps":[],"sites":[],"general":["First day"]}]})");
    replies.push_back("");
    EXPECT_THROW(run(passes().writeMemory(memoryRule, {})), std::runtime_error);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(reflectedDay(), dayStart(3));
    EXPECT_EQ(rows.store->aiMemory().general, std::vector<std::string> { "First day" });
}

TEST_F(MemoryPassTest, AnEmptyDayIsStoredWithoutAskingAndAPendingDayStopsThePass)
{
    reflected(3);
    // Yesterday afternoon's segment, within the last day, is in no analysis batch yet.
    rows.frame(dayStart(1).adding(14 * 3600).secondsSince1970(), "/segments/late.mp4", 0);
    run(passes().writeMemory(memoryRule, {}));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(reflectedDay(), dayStart(2));
}

TEST_F(MemoryPassTest, ABatchThatFailedTwiceHoldsTheDayBackAndOneGivenUpDoesNot)
{
    rows.project(1, "Web");
    reflected(2);
    contextOn(1, 1, "Docs");
    // Yesterday afternoon's batch, within the last day, failed.
    const double first = dayStart(1).adding(14 * 3600).secondsSince1970();
    rows.frame(first, "/segments/poison.mp4", 0);
    rows.frame(first + 10, "/segments/poison.mp4", 1);
    const std::vector<SegmentBatching::Segment> batch { { "/segments/poison.mp4", Date(first), Date(first + 10), 2 } };
    for (int attempt = 1; attempt < ContextStore::failedBatchAttemptLimit; ++attempt) {
        rows.store->recordFailedBatch(batch, Date(first), Date(first + 10));
        run(passes().writeMemory(memoryRule, {}));
        EXPECT_TRUE(requests.empty()) << attempt;
        EXPECT_EQ(reflectedDay(), dayStart(2));
    }

    // Given up after its last attempt, it is never analysed: the day is reflected without it.
    rows.store->recordFailedBatch(batch, Date(first), Date(first + 10));
    replies.push_back(R"({"write_memory":[{"projects":[],"apps":[],"sites":[],"general":["Docs day"]}]})");
    run(passes().writeMemory(memoryRule, {}));
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(reflectedDay(), dayStart(1));
}

TEST_F(MemoryPassTest, DueDaysAndAnUnreadableReflectedDay)
{
    EXPECT_TRUE(run(passes().memoryHasDaysToReflect()));
    reflected(1);
    EXPECT_FALSE(run(passes().memoryHasDaysToReflect()));

    rows.run("DROP TABLE context_state");
    // The pass would fail on the same read, hour after hour: nothing counts as due.
    EXPECT_FALSE(run(passes().memoryHasDaysToReflect()));
    EXPECT_THROW(run(passes().writeMemory(memoryRule, {})), std::exception);
}

} // namespace
} // namespace quorvel

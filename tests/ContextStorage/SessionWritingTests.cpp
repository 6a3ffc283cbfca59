#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

using Assignment = SessionPlan::Assignment;
using ActivityRef = SessionPlan::ActivityRef;
using Target = SessionPlan::Target;
using Optional = std::optional<std::int64_t>;

class SessionWritingTest : public test::StoreFixture {
protected:
    SessionWritingTest()
    {
        insertContext({ .id = 1 });
        insertContext({ .id = 2 });
        db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (10, 1, 'Mine', 5, 6), "
                "(20, 2, 'Theirs', 5, 6)");
        for (std::int64_t id = 1; id <= 4; ++id)
            insertActivity(id, 1, 100.0 * static_cast<double>(id), 100.0 * static_cast<double>(id) + 50);
        insertActivity(9, 2, 900, 950);
    }

    Optional sessionOf(std::int64_t activityID)
    {
        return value("SELECT session_id FROM activities WHERE id = " + std::to_string(activityID));
    }
    std::vector<std::string> sessionNames()
    {
        return db->query("SELECT name FROM sessions ORDER BY id", {},
            [](const SQLiteConnection::Row& row) { return row.string(0); });
    }
};

TEST_F(SessionWritingTest, NewSessionsAreFilledByPositionAndStrayReferencesSkipped)
{
    const std::vector<SessionPlan::NewSession> newSessions { { "Outline", "topic" }, { "Review", "break" } };
    const std::vector<Assignment> assignments {
        { ActivityRef::planned(0), Target::newSession(1) },
        { ActivityRef::planned(1), Target::newSession(2) }, // no third new session
        { ActivityRef::planned(5), Target::newSession(0) }, // only three planned activities
        { ActivityRef::stored(3), Target::existing(10) },
        { ActivityRef::stored(4), Target::existing(20) }, // a session of context 2
        { ActivityRef::stored(9), Target::existing(10) }, // an activity of context 2
        { ActivityRef::planned(2), Target::newSession(0) },
    };
    store->transaction([&] { store->writeSessionPlan(newSessions, assignments, {}, 1, { 1, 2, 4 }); });

    EXPECT_EQ(column("SELECT id FROM sessions WHERE context_id = 1 AND start_at = 0 AND end_at = 0 ORDER BY id"),
        (std::vector<Optional> { 21, 22 }));
    EXPECT_THAT(sessionNames(), ElementsAre("Mine", "Theirs", "Outline", "Review"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM sessions WHERE id = 22 AND boundary_reason = 'break'"), 1);
    EXPECT_EQ(sessionOf(1), 22);
    EXPECT_EQ(sessionOf(2), std::nullopt);
    EXPECT_EQ(sessionOf(3), 10);
    EXPECT_EQ(sessionOf(4), 21);
    EXPECT_EQ(sessionOf(9), std::nullopt);
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(SessionWritingTest, RenamesKeepEmptyNamesAndOtherContextsSessions)
{
    store->transaction([&] {
        store->writeSessionPlan({}, {}, { { 10, "" }, { 20, "Stolen" }, { 99, "Nowhere" } }, 1, {});
    });
    EXPECT_THAT(sessionNames(), ElementsAre("Mine", "Theirs"));
    store->transaction([&] { store->writeStoredSessionPlan({}, {}, { { 10, "Renamed" } }, 1); });
    EXPECT_THAT(sessionNames(), ElementsAre("Renamed", "Theirs"));
}

TEST_F(SessionWritingTest, AStoredPlanSkipsPlannedActivities)
{
    store->transaction([&] {
        store->writeStoredSessionPlan({ { "New", "why" } },
            { { ActivityRef::planned(0), Target::newSession(0) }, { ActivityRef::stored(2), Target::newSession(0) } },
            {}, 1);
    });
    EXPECT_THAT(sessionNames(), ElementsAre("Mine", "Theirs", "New"));
    EXPECT_EQ(sessionOf(1), std::nullopt);
    EXPECT_EQ(sessionOf(2), 21);
}

TEST_F(SessionWritingTest, AFailureRollsBackTheCallersTransaction)
{
    db->execute("CREATE TRIGGER refuse BEFORE UPDATE OF name ON sessions BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(store->transaction([&] {
        store->writeSessionPlan(
            { { "New", "why" } }, { { ActivityRef::stored(1), Target::newSession(0) } }, { { 10, "Renamed" } }, 1, {});
    }),
        SQLiteConnection::Failure);
    EXPECT_THAT(sessionNames(), ElementsAre("Mine", "Theirs"));
    EXPECT_EQ(sessionOf(1), std::nullopt);
}

TEST(SessionWritingLatestTimesTest, LatestEndAndStartPerContext)
{
    const auto activity = [](double start, double end) { return BatchPlan::Activity { Date(start), Date(end) }; };
    const auto latest = ContextStore::latestTimesByContext(
        { activity(32'400, 34'200), activity(500, 600), activity(36'000, 36'600), activity(30'000, 40'000) },
        { 4, std::nullopt, 4 });
    EXPECT_THAT(latest, ElementsAre(Pair(4, ContextStore::LatestTimes { Date(36'600), Date(36'000) })));

    // A long earlier activity keeps the latest end while a later one gives the latest start.
    EXPECT_THAT(ContextStore::latestTimesByContext({ activity(0, 900), activity(100, 200) }, { 7, 7 }),
        ElementsAre(Pair(7, ContextStore::LatestTimes { Date(900), Date(100) })));
    EXPECT_THAT(ContextStore::latestTimesByContext({}, { 1 }), IsEmpty());
}

} // namespace
} // namespace quorvel

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr double day = 1'700'006'400; // 2023-11-15 00:00:00 UTC
constexpr double nextDay = day + 86'400;
constexpr double hour = 3600;
constexpr double minute = 60;

template <class Value> std::vector<std::int64_t> keys(const std::map<std::int64_t, Value>& map)
{
    std::vector<std::int64_t> result;
    for (const auto& [key, value] : map)
        result.push_back(key);
    return result;
}

std::vector<std::int64_t> activityIDs(const DaySnapshot& snapshot)
{
    std::vector<std::int64_t> result;
    for (const ActivityRecord& activity : snapshot.activities)
        result.push_back(activity.id);
    return result;
}

class DayLoadingTest : public test::StoreFixture {
protected:
    void insertSession(std::int64_t id, std::int64_t contextID, const std::string& name)
    {
        db->run("INSERT INTO sessions (id, context_id, name, boundary_reason, start_at, end_at) VALUES (?, ?, ?, "
                "'break', 1, 2)",
            { id, contextID, name });
    }
    void insertApp(std::int64_t id, const std::string& bundleID, std::optional<std::string> name)
    {
        db->run("INSERT INTO apps (id, bundle_id, name) VALUES (?, ?, ?)",
            { id, bundleID, SQLiteValues::optionalText(name) });
    }
    void insertHost(std::int64_t id, const std::string& name, SQLiteConnection::Value icon = nullptr)
    {
        db->run("INSERT OR IGNORE INTO sites (id, domain) VALUES (1, 'example.com')");
        db->run("INSERT INTO hosts (id, name, site_id, icon) VALUES (?, ?, 1, ?)", { id, name, icon });
    }
    // A frame with its hosts; answers the frame's id.
    std::int64_t insertFrameWithHosts(
        double at, std::optional<std::int64_t> appID, const std::vector<std::int64_t>& hostIDs)
    {
        insertFrame(at, "/segments/a.mp4", appID);
        const std::int64_t frameID = db->lastInsertRowID();
        for (const std::int64_t hostID : hostIDs)
            db->run("INSERT INTO frame_hosts (frame_id, host_id) VALUES (?, ?)", { frameID, hostID });
        return frameID;
    }
    void insertStatusChange(std::int64_t contextID, const std::string& status, double at)
    {
        db->run("INSERT INTO context_status_changes (context_id, status, changed_at) VALUES (?, ?, ?)",
            { contextID, status, SQLiteValues::seconds(Date(at)) });
    }
    void flagContext(std::int64_t contextID, const std::string& reason)
    {
        db->run("INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) VALUES (?, ?, 1, '{}')",
            { contextID, reason });
    }
    void flagSession(std::optional<std::int64_t> sessionID, std::int64_t contextID, const std::string& reason)
    {
        db->run("INSERT INTO session_flags (session_id, context_id, reason, flagged_at, snapshot) "
                "VALUES (?, ?, ?, 1, '{}')",
            { SQLiteValues::optionalInt64(sessionID), contextID, reason });
    }
};

// Today up to 10:00 analysed, judged on from there.
TEST_F(DayLoadingTest, LoadsTheSnapshotOfADay)
{
    insertContext({ .id = 1, .name = "Report", .createdAt = day + 9 * hour, .lastActivityAt = day + 10 * hour });
    insertContext({ .id = 2,
        .productivity = "unproductive",
        .name = "Chat",
        .status = "closed",
        .createdAt = day - hour,
        .lastActivityAt = day + 10 * hour });
    insertContext({ .id = 3, .createdAt = day + 8 * hour, .mergedInto = 1 });
    insertContext({ .id = 4, .name = "Flagged elsewhere", .createdAt = day - 5 * 86'400 });
    insertContext({ .id = 5, .createdAt = day - 5 * 86'400, .mergedInto = 4 });
    insertContext({ .id = 6, .createdAt = day - 5 * 86'400, .mergedInto = 7 });
    insertContext({ .id = 7, .name = "Survivor", .createdAt = day - 5 * 86'400 });

    insertSession(100, 1, "Draft");
    insertSession(101, 2, "Talk");
    insertActivity(10, 1, day + 9 * hour, day + 9.5 * hour, 100);
    insertActivity(11, 2, day + 9.5 * hour, day + 10 * hour, 101);
    insertActivity(12, 3, day + 8 * hour, day + 8.25 * hour);
    insertActivity(13, 1, day - hour, day); // ends as the day starts
    insertActivity(14, std::nullopt, day + 7 * hour, day + 7.5 * hour);

    insertJudgment(1, day + 9 * hour, 2); // before the one in force at 10:00
    insertJudgment(2, day + 9 * hour + 58 * minute, 1);
    insertJudgment(3, day + 10 * hour + 5 * minute, 6); // merged into 7
    insertJudgment(4, day + 10 * hour + 20 * minute, std::nullopt);
    insertJudgment(5, day + 10 * hour + 30 * minute, 99); // deleted
    insertJudgment(6, nextDay, 1);

    insertApp(1, "com.example.editor", "Editor");
    insertApp(2, "com.example.browser", std::nullopt);
    insertApp(3, "com.example.unused", "Unused");
    insertHost(1, "docs.example.com", Bytes {});
    insertHost(2, "mail.example.com");
    insertFrameWithHosts(day + 10 * hour, 2, { 1, 2 });
    insertFrameWithHosts(day + 10 * hour + 2, 1, {});
    insertFrameWithHosts(day - 1, 3, { 1 }); // between the window's frames by id, outside it by time
    insertFrameWithHosts(nextDay, std::nullopt, { 2 }); // exactly at the end: included
    insertFrameWithHosts(day + 9 * hour, 1, { 2 }); // stored after the later frames

    insertOpenCount(day - 1, 9, 9);
    insertOpenCount(day + 9 * hour, 1, 0);
    insertOpenCount(nextDay, 5, 5);

    // Opens come from the insert trigger at each open context's creation; these are added.
    insertStatusChange(2, "closed", day + 10 * hour);
    insertStatusChange(1, "paused", day + 11 * hour); // unknown status
    insertStatusChange(42, "closed", day + 11 * hour); // context row gone

    flagContext(4, "Too broad");
    flagContext(5, "Merged away");
    flagSession(100, 1, "Wrong split");
    flagSession(std::nullopt, 1, "Session gone");

    const DaySnapshot snapshot = store->loadDay(Date(day), Date(nextDay));

    EXPECT_THAT(activityIDs(snapshot), ElementsAre(14, 12, 10, 11));
    EXPECT_THAT(keys(snapshot.contexts), ElementsAre(1, 2, 7));
    EXPECT_EQ(snapshot.contexts.at(1).name, "Report");
    EXPECT_EQ(snapshot.contexts.at(2).productivity, ContextProductivity::unproductive);
    EXPECT_EQ(snapshot.contexts.at(7).name, "Survivor");
    EXPECT_THAT(keys(snapshot.sessions), ElementsAre(100, 101));
    EXPECT_EQ(snapshot.sessions.at(100), (SessionRecord { 100, 1, "Draft", "break", Date(1), Date(2) }));

    EXPECT_THAT(snapshot.frames,
        ElementsAre(AppSiteUsage::Frame { Date(day + 9 * hour), 1, { 2 } },
            AppSiteUsage::Frame { Date(day + 10 * hour), 2, { 1, 2 } },
            AppSiteUsage::Frame { Date(day + 10 * hour + 2), 1, {} },
            AppSiteUsage::Frame { Date(nextDay), std::nullopt, { 2 } }));
    EXPECT_THAT(snapshot.apps,
        ElementsAre(Pair(1, AppRecord { "com.example.editor", "Editor" }),
            Pair(2, AppRecord { "com.example.browser", std::nullopt })));
    EXPECT_THAT(snapshot.hosts,
        ElementsAre(Pair(1, HostRecord { "docs.example.com", Bytes {}, std::nullopt }),
            Pair(2, HostRecord { "mail.example.com", std::nullopt, std::nullopt })));

    EXPECT_EQ(snapshot.analyzedUntil, Date(day + 10 * hour));
    EXPECT_EQ(snapshot.latestFrame, Date(nextDay));
    EXPECT_THAT(snapshot.judgments,
        ElementsAre(QuickJudgmentPoint { Date(day + 9 * hour + 58 * minute), 1 },
            QuickJudgmentPoint { Date(day + 10 * hour + 5 * minute), 7 },
            QuickJudgmentPoint { Date(day + 10 * hour + 20 * minute), std::nullopt },
            QuickJudgmentPoint { Date(day + 10 * hour + 30 * minute), std::nullopt }));

    // The counts in force when the day begins lead its own.
    EXPECT_THAT(snapshot.openCounts,
        ElementsAre(OpenContextHistory::Record { Date(day - 1), { 9, 9 } },
            OpenContextHistory::Record { Date(day + 9 * hour), { 1, 0 } }));
    using Change = OpenCloseCounts::Change;
    EXPECT_THAT(snapshot.statusChanges,
        ElementsAre(Change { Date(day + 9 * hour), ContextStatus::open, ContextProductivity::productive, 1 },
            Change { Date(day + 10 * hour), ContextStatus::closed, ContextProductivity::unproductive, 2 }));
    EXPECT_THAT(snapshot.contextFlags, ElementsAre(Pair(4, "Too broad")));
    EXPECT_THAT(snapshot.sessionFlags, ElementsAre(Pair(100, "Wrong split")));
    EXPECT_EQ(snapshot.recordedIntervals, std::nullopt);
    EXPECT_EQ(snapshot.activityAppSites, std::nullopt);
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(DayLoadingTest, AnEmptyStoreReadsJudgmentsFromTheWindowStart)
{
    EXPECT_EQ(store->loadDay(Date(day), Date(nextDay)), DaySnapshot {});

    insertContext({ .id = 1, .createdAt = day - 86'400 });
    insertJudgment(1, day - 60, 1); // in force at the start, but analysed time is what counts
    insertJudgment(2, day + hour, 1);
    const DaySnapshot snapshot = store->loadDay(Date(day), Date(nextDay));
    EXPECT_EQ(snapshot.analyzedUntil, std::nullopt);
    EXPECT_EQ(snapshot.latestFrame, std::nullopt);
    EXPECT_THAT(snapshot.judgments,
        ElementsAre(QuickJudgmentPoint { Date(day - 60), 1 }, QuickJudgmentPoint { Date(day + hour), 1 }));
    EXPECT_THAT(keys(snapshot.contexts), ElementsAre(1));
    EXPECT_THAT(snapshot.activities, IsEmpty());
}

TEST_F(DayLoadingTest, AnAnalysedPastDayHasNoJudgments)
{
    insertContext({ .id = 1, .createdAt = day - 86'400 });
    insertActivity(1, 1, day + hour, day + 2 * hour);
    insertActivity(2, 1, nextDay, nextDay + hour); // starts as the window ends
    insertJudgment(1, day + 3 * hour, 1);
    const DaySnapshot snapshot = store->loadDay(Date(day), Date(nextDay));
    EXPECT_THAT(activityIDs(snapshot), ElementsAre(1));
    EXPECT_EQ(snapshot.analyzedUntil, Date(nextDay + hour));
    EXPECT_THAT(snapshot.judgments, IsEmpty());
}

TEST_F(DayLoadingTest, AnEmptyWindowReadsOnlyTheFramesOfItsSecond)
{
    insertContext({ .id = 1, .createdAt = day });
    insertActivity(1, 1, day - hour, day + hour);
    insertFrame(day);
    insertFrame(day + 1);
    insertJudgment(1, day + 2 * hour, 1);
    const DaySnapshot snapshot = store->loadDay(Date(day), Date(day));
    EXPECT_THAT(snapshot.activities, IsEmpty());
    EXPECT_THAT(snapshot.frames, ElementsAre(AppSiteUsage::Frame { Date(day), std::nullopt, {} }));
    EXPECT_THAT(snapshot.judgments, IsEmpty());
    EXPECT_THAT(snapshot.statusChanges, IsEmpty());
}

TEST_F(DayLoadingTest, SessionsByIdLeaveOutUnknownIds)
{
    insertSession(3, 1, "A");
    insertSession(5, 1, "B");
    EXPECT_THAT(keys(store->sessions({ 3, 4, 5 })), ElementsAre(3, 5));
    EXPECT_THAT(store->sessions({}), IsEmpty());
}

TEST_F(DayLoadingTest, AFailingStatementEndsTheLoad)
{
    insertFrame(day + hour);
    db->execute("DROP TABLE frame_hosts");
    EXPECT_THROW(store->loadDay(Date(day), Date(nextDay)), SQLiteConnection::Failure);
}

} // namespace
} // namespace quorvel

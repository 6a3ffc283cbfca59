#include "QuorvelMCP/ContextDetail.hpp"
#include "QuorvelMCP/ContextResults.hpp"
#include "QuorvelMCP/DayStats.hpp"
#include "QuorvelMCP/FlagResults.hpp"
#include "QuorvelMCP/FlowModeResult.hpp"
#include "QuorvelMCP/NoteResults.hpp"
#include "QuorvelMCP/ResultText.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ResultTextTest, DateTimesCarryTheZoneOffsetOfTheirInstant)
{
    const AppCalendar seoul("en_US", "Asia/Seoul");
    EXPECT_EQ(ResultText::dateTime(Date(1740805509.9), seoul), "2025-03-01T14:05:09+09:00");
    EXPECT_EQ(ResultText::dateTime(Date(1740805509), AppCalendar("en_US", "UTC")), "2025-03-01T05:05:09Z");
    // New York before and after the spring change, and a zone half an hour off.
    const AppCalendar newYork("en_US", "America/New_York");
    EXPECT_EQ(ResultText::dateTime(Date(1741500000), newYork), "2025-03-09T01:00:00-05:00");
    EXPECT_EQ(ResultText::dateTime(Date(1741510800), newYork), "2025-03-09T05:00:00-04:00");
    EXPECT_EQ(ResultText::dateTime(Date(0), AppCalendar("en_US", "Asia/Kolkata")), "1970-01-01T05:30:00+05:30");
}

TEST(ResultTextTest, MinutesRoundHalvesAwayFromZeroOnce)
{
    EXPECT_EQ(ResultText::minutes(29.99), 0);
    EXPECT_EQ(ResultText::minutes(30), 1);
    EXPECT_EQ(ResultText::minutes(89.99), 1);
    EXPECT_EQ(ResultText::minutes(90), 2);
    EXPECT_EQ(ResultText::minutes(0), 0);
}

TEST(ResultRecordsTest, ContextItemWritesSnakeCaseKeysInOrderAndLeavesOutNoProject)
{
    ContextItem item { 12, "Fix login", "Auth/session bug", "Opened PR #88", "open", "productive", std::nullopt, {},
        true, false, "2025-03-01T14:05:09+09:00", "2025-03-01T15:00:00+09:00" };
    EXPECT_EQ(ResultText::encoded(item.json()),
        R"({"about":"Auth/session bug","created_at":"2025-03-01T14:05:09+09:00","doing":"Opened PR #88","id":12,)"
        R"("is_current":true,"is_pinned":false,"issue_keys":[],"last_activity_at":"2025-03-01T15:00:00+09:00",)"
        R"("name":"Fix login","productivity":"productive","status":"open"})");
    item.project = "Web";
    item.issueKeys = { "ABC-1" };
    EXPECT_EQ(item.json()["project"], "Web");
    EXPECT_EQ(item.json()["issue_keys"], Json::array({ "ABC-1" }));
    EXPECT_EQ(ResultText::encoded(ContextList {}.json()), R"({"contexts":[]})");
    EXPECT_EQ(ResultText::encoded(ProjectList {}.json()), R"({"projects":[]})");
    EXPECT_EQ(ResultText::encoded(DeletedContext { 4, "Old" }.json()), R"({"deleted":true,"id":4,"name":"Old"})");
}

TEST(ResultRecordsTest, NotesTellAgentsFromTheUser)
{
    const NoteItem user { 1, 2, "line one\nline \"two\"", "user", std::nullopt, "2025-03-01T05:05:09Z" };
    EXPECT_EQ(ResultText::encoded(user.json()),
        R"({"author":"user","context_id":2,"created_at":"2025-03-01T05:05:09Z","id":1,"text":"line one\nline \"two\""})");
    const NoteItem agent { 1, 2, "x", "agent", "Claude Code", "2025-03-01T05:05:09Z" };
    EXPECT_EQ(agent.json()["agent"], "Claude Code");
    EXPECT_EQ(ResultText::encoded(NoteList { 2, {}, 0 }.json()), R"({"context_id":2,"notes":[],"total":0})");
    EXPECT_EQ(ResultText::encoded(DeletedNote { 1, 2 }.json()), R"({"context_id":2,"deleted":true,"id":1})");
}

TEST(ResultRecordsTest, DayStatsLeavesOutRemainingMinutesForPastDays)
{
    DayStats stats;
    stats.date = "2025-03-01";
    stats.budget = 3;
    EXPECT_EQ(ResultText::encoded(stats.json()),
        R"({"budget":3,"contexts":[],"date":"2025-03-01","day":{"other_minutes":0,"over_budget_minutes":0,)"
        R"("productive_minutes":0,"unproductive_minutes":0},"hours":[],"projects":[],"recorded_minutes":0,)"
        R"("unassigned_minutes":0})");
    stats.day.remainingMinutes = 30;
    stats.contexts.push_back({ 5, "A", "unproductive", std::nullopt, 2 });
    EXPECT_EQ(stats.json()["day"]["remaining_minutes"], 30);
    EXPECT_EQ(ResultText::encoded(stats.json()["contexts"]),
        R"([{"id":5,"minutes":2,"name":"A","productivity":"unproductive"}])");
}

TEST(ResultRecordsTest, FlowModeResultShowsOnlyTheTimeThatApplies)
{
    const AppCalendar utc("en_US", "UTC");
    FlowState on { FlowState::Phase::on, false, Date(3600), std::nullopt, std::nullopt };
    EXPECT_EQ(
        ResultText::encoded(FlowModeResult(on, utc).json()), R"({"ends_at":"1970-01-01T01:00:00Z","state":"on"})");
    on.isManual = true;
    EXPECT_EQ(ResultText::encoded(FlowModeResult(on, utc).json()), R"({"state":"on"})");
    const FlowState pause { FlowState::Phase::onBreak, false, Date(7200), Date(3600), std::nullopt };
    EXPECT_EQ(ResultText::encoded(FlowModeResult(pause, utc).json()),
        R"({"break_ends_at":"1970-01-01T01:00:00Z","state":"break"})");
    const FlowState off { FlowState::Phase::off, true, Date(7200), std::nullopt, Date(60) };
    EXPECT_EQ(
        ResultText::encoded(FlowModeResult(off, utc).json()), R"({"next_start":"1970-01-01T00:01:00Z","state":"off"})");
}

TEST(ResultRecordsTest, DetailRecordsWriteTheirListsAndOptionalMembers)
{
    ActivityItem activity { 9, "a", "b", "Wrote https://example.com/x", std::nullopt, std::nullopt, {}, "Terminal",
        {} };
    EXPECT_EQ(ResultText::encoded(activity.json()),
        R"({"app":"Terminal","apps_sites":[],"end_at":"b","id":9,"start_at":"a","text":"Wrote https://example.com/x",)"
        R"("window_titles":[]})");
    activity.contextId = 1;
    activity.sessionId = 2;
    activity.app.reset();
    activity.appsSites = { { "example.com", "site", 3 } };
    activity.windowTitles = { { "Title", 0 } };
    EXPECT_EQ(ResultText::encoded(activity.json()),
        R"({"apps_sites":[{"kind":"site","minutes":3,"name":"example.com"}],"context_id":1,"end_at":"b","id":9,)"
        R"("session_id":2,"start_at":"a","text":"Wrote https://example.com/x","window_titles":[{"minutes":0,"title":"Title"}]})");

    SessionDetail session { 2, "S", "a", "b", 4, FlagInfo { "why", "t" }, {} };
    EXPECT_EQ(ResultText::encoded(session.json()),
        R"({"apps_sites":[],"end_at":"b","flag":{"flagged_at":"t","reason":"why"},"id":2,"name":"S","spent_minutes":4,"start_at":"a"})");
    const ContextDetail detail { {}, std::nullopt, "2025-03-01", 0, {}, {}, {} };
    const Json json = detail.json();
    EXPECT_FALSE(json.contains("flag"));
    EXPECT_EQ(json["sessions"], Json::array());
    EXPECT_EQ(ResultText::encoded(ActivityList { "2025-03-01", {}, 180 }.json()),
        R"({"activities":[],"date":"2025-03-01","total":180})");
    EXPECT_EQ(ResultText::encoded(SessionUnflagResult { 7 }.json()), R"({"flagged":false,"session_id":7})");
    EXPECT_EQ(ResultText::encoded(ContextUnflagResult { 7 }.json()), R"({"context_id":7,"flagged":false})");
    EXPECT_EQ(ResultText::encoded(SessionFlagResult { 7, 3, "r", "t" }.json()),
        R"({"context_id":3,"flagged_at":"t","reason":"r","session_id":7})");
    EXPECT_EQ(ResultText::encoded(ContextFlagResult { 3, "r", "t" }.json()),
        R"({"context_id":3,"flagged_at":"t","reason":"r"})");
}

} // namespace
} // namespace quorvel

#include "ContextCore/Analysis/ContextFlagPrompt.hpp"
#include "ContextCore/Records/ContextFlagRules.hpp"
#include "ContextCore/Records/ContextFlagSQL.hpp"
#include "ContextCore/Database/DatabaseSchema.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include "tests/support/RepeatedText.hpp"

namespace quorvel {
namespace {

using Snapshot = ContextFlagSnapshot;
using FlagKind = ContextFlagEntry::Kind;

using test::repeated;

TEST(ContextFlagRules, ReasonIsCleaned)
{
    EXPECT_EQ(ContextFlagRules::reason(" \n \r\n\t "), "");
    EXPECT_EQ(ContextFlagRules::reason("  wrong  project \r\n\n  should be  Q2 "), "wrong  project should be  Q2");
    EXPECT_EQ(ContextFlagRules::reason("a\vb\fc\u0085d\u2028e\u2029f\rg"), "a b c d e f g");
    EXPECT_EQ(ContextFlagRules::reason("\u3000spaced\u00a0"), "spaced");
    EXPECT_EQ(ContextFlagRules::reason(repeated("x", 250)), repeated("x", 200));
    EXPECT_EQ(ContextFlagRules::reason(repeated("👍🏽", 250)), repeated("👍🏽", 200));
}

TEST(ContextFlagSnapshot, JsonKeepsSlashesAndSortsKeys)
{
    Snapshot snapshot { "Q2/Q3 report", "see https://example.com/a", "productive", "", {}, {} };
    snapshot.sessions = { { "Draft", Date(1'700'000'000.5), Date(1'700'000'100), "new topic" } };
    ActivityRecord record { .id = 5,
        .start = Date(1'700'000'000),
        .end = Date(1'700'000'060),
        .app = "Numbers",
        .text = "Edited",
        .clues = { "q2.numbers" },
        .linkReason = "same file" };
    snapshot.activities = { Snapshot::Activity(record, "Draft") };
    EXPECT_EQ(snapshot.json(),
        R"({"activities":[{"app":"Numbers","clues":["q2.numbers"],"end":1700000060,"linkReason":"same file",)"
        R"("sessionName":"Draft","start":1700000000,"text":"Edited"}],"contextAbout":"see https://example.com/a",)"
        R"("contextName":"Q2/Q3 report","productivity":"productive","projectName":"",)"
        R"("sessions":[{"boundaryReason":"new topic","end":1700000100,"name":"Draft","start":1700000000.5}]})");
    EXPECT_EQ(Snapshot::decode(snapshot.json()), snapshot);
}

TEST(ContextFlagSnapshot, ReadingIsLenientAboutMissingKeysOnly)
{
    EXPECT_EQ(Snapshot::decode("{}"), Snapshot {});
    const auto partial = Snapshot::decode(R"({"contextName":"A","projectName":null,"sessions":[{"name":"S"}],"x":1})");
    EXPECT_EQ(partial.contextName, "A");
    ASSERT_EQ(partial.sessions.size(), 1u);
    EXPECT_EQ(partial.sessions[0].start, Date::distantPast());
    EXPECT_EQ(partial.sessions[0].boundaryReason, "");
    for (const auto* text : { "[]", "not json", R"({"contextName":3})", R"({"sessions":[{"start":"now"}]})",
             R"({"activities":[{"clues":"a"}]})" })
        EXPECT_EQ(Snapshot::decode(text), Snapshot {}) << text;
}

ContextFlagEntry contextFlag(std::string reason, std::vector<Snapshot::Session> sessions, std::string about = "")
{
    return { FlagKind::context, std::move(reason), Date(0),
        Snapshot { "Report", std::move(about), "productive", "", std::move(sessions), {} } };
}

TEST(ContextFlagPrompt, ContextLines)
{
    std::vector<Snapshot::Session> sessions;
    for (int index = 10; index >= 1; --index)
        sessions.push_back({ "S" + std::to_string(index), Date(index * 100.0), Date(index * 100.0 + 50), "" });
    EXPECT_EQ(ContextFlagPrompt::line(contextFlag("wrong name", sessions, "Q2"), false),
        R"(context "Report": wrong name | sessions: S1, S2, S3, S4, S5, S6, S7, S8)");
    EXPECT_EQ(ContextFlagPrompt::line(contextFlag("", {}, "Q2"), true),
        R"(context "Report" (about: Q2): no reason | sessions: none)");
    EXPECT_EQ(
        ContextFlagPrompt::line(contextFlag("", {}, ""), true), R"(context "Report": no reason | sessions: none)");
}

TEST(ContextFlagPrompt, SessionLines)
{
    ContextFlagEntry entry { FlagKind::session, "split too early", Date(0),
        Snapshot { "Report", "Q2", "productive", "", {}, {} } };
    EXPECT_EQ(ContextFlagPrompt::line(entry, true),
        R"(session "" (context "Report", about: Q2): split too early | activities: none)");
    entry.snapshot.sessions = { { "Review", Date(0), Date(10), "" }, { "Other", Date(-5), Date(10), "" } };
    for (const int start : { 40, 10, 30, 20 })
        entry.snapshot.activities.emplace_back(Date(start), Date(start + 5), "Mail", "at " + std::to_string(start),
            std::vector<std::string> {}, "", "Review");
    EXPECT_EQ(ContextFlagPrompt::line(entry, false),
        R"(session "Review" (context "Report"): split too early | activities: at 10; at 20; at 30)");
}

TEST(ContextFlagPrompt, ListsAndMemoryLines)
{
    EXPECT_EQ(ContextFlagPrompt::lines({}), "none");
    EXPECT_TRUE(ContextFlagPrompt::memoryLines({}, AppCalendar("en_US", "UTC")).empty());
    std::vector entries { contextFlag("a", {}, "about it"), contextFlag("b", {}) };
    entries[0].flaggedAt = Date(9 * 3600 + 5 * 60 + 59);
    EXPECT_EQ(ContextFlagPrompt::lines(entries),
        "- context \"Report\": a | sessions: none\n- context \"Report\": b | sessions: none");
    EXPECT_EQ(ContextFlagPrompt::memoryLines(entries, AppCalendar("ko_KR", "Asia/Seoul")),
        (std::vector<std::string> { "- 18:05 context \"Report\" (about: about it): a | sessions: none",
            "- 09:00 context \"Report\": b | sessions: none" }));
}

class ContextFlagQueries : public testing::Test {
protected:
    ContextFlagQueries() { DatabaseSchema::migrate(connection); }

    void insertContext(std::int64_t id, std::optional<std::int64_t> mergedInto = std::nullopt)
    {
        connection.run("INSERT INTO contexts (id, productivity, name, created_at, last_activity_at, merged_into, "
                       "prompt_version) VALUES (?, 'productive', 'c', 0, 0, ?, 1)",
            { id, mergedInto ? SQLiteConnection::Value(*mergedInto) : SQLiteConnection::Value(nullptr) });
    }

    void flagContext(std::int64_t contextID, const std::string& reason, std::int64_t at)
    {
        connection.run("INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) VALUES (?, ?, ?, ?)",
            { contextID, reason, at, Snapshot { .contextName = "ctx " + reason }.json() });
    }

    void flagSession(std::int64_t sessionID, std::int64_t contextID, const std::string& reason, std::int64_t at)
    {
        connection.run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, ?, 's', 0, 0)",
            { sessionID, contextID });
        connection.run(
            "INSERT INTO session_flags (session_id, context_id, reason, flagged_at, snapshot) VALUES (?, ?, ?, ?, ?)",
            { sessionID, contextID, reason, at, std::string("not json") });
    }

    std::vector<std::pair<FlagKind, std::string>> kindsAndReasons(
        std::string_view sql, std::vector<SQLiteConnection::Value> values)
    {
        std::vector<std::pair<FlagKind, std::string>> result;
        for (const auto& entry : connection.query(sql, values, ContextFlagEntry::fromRow))
            result.emplace_back(entry.kind, entry.reason);
        return result;
    }

    test::TemporaryDirectory folder;
    SQLiteConnection connection { folder / "quorvel.sqlite" };
};

TEST_F(ContextFlagQueries, NewestFirstWithContextFlagsFirstInTheSameSecond)
{
    insertContext(1);
    insertContext(2);
    flagSession(10, 1, "session same second", 1000);
    flagContext(1, "context same second", 1000);
    flagSession(11, 2, "older session", 900);
    flagSession(12, 2, "newest session", 1100);

    using Entries = std::vector<std::pair<FlagKind, std::string>>;
    EXPECT_EQ(kindsAndReasons(ContextFlagSQL::recent(true), { std::int64_t(3) }),
        (Entries { { FlagKind::session, "newest session" }, { FlagKind::context, "context same second" },
            { FlagKind::session, "session same second" } }));
    EXPECT_EQ(kindsAndReasons(ContextFlagSQL::recent(false), { std::int64_t(20) }),
        (Entries { { FlagKind::session, "newest session" }, { FlagKind::session, "session same second" },
            { FlagKind::session, "older session" } }));
    EXPECT_EQ(kindsAndReasons(ContextFlagSQL::flaggedIn(),
                  { std::int64_t(900), std::int64_t(1100), std::int64_t(900), std::int64_t(1100) }),
        (Entries { { FlagKind::session, "older session" }, { FlagKind::context, "context same second" },
            { FlagKind::session, "session same second" } }));

    const auto entries = connection.query(ContextFlagSQL::recent(true), { std::int64_t(1) }, ContextFlagEntry::fromRow);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].flaggedAt, Date(1100));
    EXPECT_EQ(entries[0].snapshot, Snapshot {}) << "a snapshot that does not read is empty";
}

TEST_F(ContextFlagQueries, VisibleFlagsLeaveOutMergedContextsAndDeletedSessions)
{
    insertContext(1);
    insertContext(2, 1);
    flagContext(1, "kept", 10);
    flagContext(2, "merged away", 10);
    flagSession(10, 2, "session of merged", 10);
    flagSession(11, 1, "deleted session", 10);
    connection.run("DELETE FROM sessions WHERE id = 11");

    const auto visibleContexts = connection.query(ContextFlagSQL::visibleContextFlags, {},
        [](const SQLiteConnection::Row& row) { return std::pair(row.int64(0), row.string(1)); });
    EXPECT_EQ(visibleContexts, (std::vector<std::pair<std::int64_t, std::string>> { { 1, "kept" } }));
    const auto visibleSessions = connection.query(ContextFlagSQL::visibleSessionFlags, {},
        [](const SQLiteConnection::Row& row) { return std::pair(row.int64(0), row.string(1)); });
    EXPECT_EQ(visibleSessions, (std::vector<std::pair<std::int64_t, std::string>> { { 10, "session of merged" } }));
    EXPECT_EQ(kindsAndReasons(ContextFlagSQL::recent(true), { std::int64_t(10) }).size(), 4u)
        << "the newest flags keep the deleted session's flag";
}

TEST(ContextFlagSQL, PeriodQueryText)
{
    EXPECT_EQ(ContextFlagSQL::flaggedIn(),
        "SELECT 'context' AS kind, context_id AS id, reason, flagged_at, snapshot FROM context_flags WHERE flagged_at "
        ">= ? "
        "AND flagged_at < ?\nUNION ALL\nSELECT 'session' AS kind, id, reason, flagged_at, snapshot FROM session_flags "
        "WHERE flagged_at >= ? AND flagged_at < ?\nORDER BY flagged_at, kind, id");
}

} // namespace
} // namespace quorvel

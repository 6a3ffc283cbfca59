#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Records/ActivityRecord.hpp"
#include "ContextCore/Records/ContextNameRules.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Database/DatabaseSchema.hpp"
#include "ContextCore/Records/ManualContextProject.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextCore/Records/SessionRecord.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using Row = SQLiteConnection::Row;
using testing::ElementsAre;
using testing::IsEmpty;

// Rows written with plain SQL into a migrated store file, read back through the record readers.
class RecordReaderTest : public testing::Test {
protected:
    RecordReaderTest() { DatabaseSchema::migrate(db); }

    ContextRecord context(std::int64_t id)
    {
        const std::string sql = "SELECT " + std::string(ContextRecord::columns) + " FROM contexts WHERE id = ?";
        return db.query(sql, { id }, ContextRecord::fromRow).at(0);
    }

    void insertContext(
        std::int64_t id, const std::string& productivity, const std::string& status, const std::string& issueKeys = "")
    {
        db.run("INSERT INTO contexts (id, productivity, name, status, issue_keys, created_at, last_activity_at, "
               "prompt_version) VALUES (?, ?, 'Name', ?, ?, 100, 200, 22)",
            { id, productivity, status, issueKeys });
    }

    ActivityRecord activityWithClues(const SQLiteConnection::Value& clues)
    {
        db.run("DELETE FROM activities");
        db.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, prompt_version) "
               "VALUES (1, 1, 10, 20, 'Terminal', 'build', ?, 22)",
            { clues });
        const std::string sql = "SELECT " + std::string(ActivityRecord::columns) + " FROM activities";
        return db.query(sql, {}, ActivityRecord::fromRow).at(0);
    }

    test::TemporaryDirectory folder;
    SQLiteConnection db { folder / "quorvel.sqlite" };
};

TEST_F(RecordReaderTest, ContextRowReadsEveryColumnInOrder)
{
    db.run("INSERT INTO contexts (id, productivity, name, about, status, issue_keys, latest, created_at, "
           "last_activity_at, project_id, project_set_by_user, name_set_by_user, pinned, closed_explicitly, "
           "detected, prompt_version) VALUES (7, 'unproductive', 'Billing', 'retries', 'closed', 'WEB-1 WEB-2', "
           "'step', 1000, 2000, 3, 1, 1, 1, 1, 0, 0)");
    const ContextRecord record = context(7);
    EXPECT_EQ(record,
        (ContextRecord { 7, ContextProductivity::unproductive, "Billing", "retries", ContextStatus::closed,
            { "WEB-1", "WEB-2" }, "step", Date(1000), Date(2000), 3, true, true, true, true, false }));
    EXPECT_FALSE(record.isOpen());
}

TEST_F(RecordReaderTest, ContextRowReadsUnknownTextsLeniently)
{
    insertContext(1, "Unproductive", "");
    insertContext(2, "unproductive", "Closed");
    insertContext(3, "", "closed");

    EXPECT_EQ(context(1).productivity, ContextProductivity::productive);
    EXPECT_EQ(context(1).status, ContextStatus::open);
    EXPECT_EQ(context(2).productivity, ContextProductivity::unproductive);
    EXPECT_EQ(context(2).status, ContextStatus::open);
    EXPECT_EQ(context(3).status, ContextStatus::closed);
    // The strict parsers refuse what the row reader lets through.
    EXPECT_EQ(fromRawValue<ContextProductivity>("Unproductive"), std::nullopt);
    EXPECT_EQ(fromRawValue<ContextStatus>(""), std::nullopt);
}

TEST_F(RecordReaderTest, IssueKeysSplitAtSpacesOnly)
{
    insertContext(1, "productive", "open", "  ABC-1   XYZ-22 ");
    insertContext(2, "productive", "open", "");
    EXPECT_THAT(context(1).issueKeys, ElementsAre("ABC-1", "XYZ-22"));
    EXPECT_THAT(context(2).issueKeys, IsEmpty());
    EXPECT_EQ(ContextRecord::issueKeysText({}), "");
    EXPECT_EQ(ContextRecord::issueKeysText({ "ABC-1", "XYZ-22" }), "ABC-1 XYZ-22");
    EXPECT_THAT(ContextRecord::issueKeysFromText("A-1\tB-2"), ElementsAre("A-1\tB-2"));
}

TEST_F(RecordReaderTest, ActivityCluesReadAsJsonArrayOrNothing)
{
    const std::vector<std::string> clues { "Terminal", "notes.txt" };
    EXPECT_THAT(activityWithClues(SQLiteValues::jsonArray(clues)).clues, ElementsAre("Terminal", "notes.txt"));
    EXPECT_THAT(activityWithClues("[]").clues, IsEmpty());
    EXPECT_THAT(activityWithClues("not json").clues, IsEmpty());
    EXPECT_THAT(activityWithClues(R"(["a", 1])").clues, IsEmpty());
    EXPECT_THAT(activityWithClues(R"({"a": "b"})").clues, IsEmpty());
}

TEST_F(RecordReaderTest, ActivityAndSessionRowsKeepNullsApart)
{
    db.run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id, "
           "link_reason, prompt_version) VALUES (4, 1, 10, 20, 'Mail', 'reply', '[]', NULL, NULL, 'same', 22)");
    const std::string activitySQL = "SELECT " + std::string(ActivityRecord::columns) + " FROM activities";
    EXPECT_EQ(db.query(activitySQL, {}, ActivityRecord::fromRow).at(0),
        (ActivityRecord { 4, Date(10), Date(20), "Mail", "reply", {}, std::nullopt, std::nullopt, "same" }));

    db.run("INSERT INTO sessions (id, context_id, name, boundary_reason, start_at, end_at) "
           "VALUES (5, 7, 'Draft', 'new topic', 30, 40)");
    const std::string sessionSQL = "SELECT " + std::string(SessionRecord::columns) + " FROM sessions";
    EXPECT_EQ(db.query(sessionSQL, {}, SessionRecord::fromRow).at(0),
        (SessionRecord { 5, 7, "Draft", "new topic", Date(30), Date(40) }));
}

TEST_F(RecordReaderTest, TimesAreStoredAsTheWholeSecondBelow)
{
    db.run("CREATE TABLE times (at INTEGER)");
    db.run("INSERT INTO times VALUES (?)", { SQLiteValues::seconds(Date(1700000000.9)) });
    db.run("INSERT INTO times VALUES (?)", { SQLiteValues::seconds(Date(-0.5)) });
    const auto times = db.query("SELECT at FROM times", {}, [](const Row& row) { return row.date(0); });
    EXPECT_THAT(times, ElementsAre(Date(1700000000), Date(-1)));
}

ContextRecord recordWith(bool isDetected, bool isNameSetByUser)
{
    ContextRecord record;
    record.isDetected = isDetected;
    record.isNameSetByUser = isNameSetByUser;
    return record;
}

TEST(ContextRecord, DerivedValues)
{
    EXPECT_TRUE(recordWith(true, false).hasDetectedName());
    EXPECT_FALSE(recordWith(true, true).hasDetectedName());
    EXPECT_FALSE(recordWith(false, false).hasDetectedName());

    ContextRecord record;
    record.about = "about";
    EXPECT_EQ(record.latestOrAbout(), "about");
    record.latest = " ";
    EXPECT_EQ(record.latestOrAbout(), " ");
    record.name = "Budget";
    record.isNameSetByUser = true;
    EXPECT_EQ(record.nameState(), (ContextNameRules::Name { "Budget", true }));
}

TEST(ContextNameRules, ChooseName)
{
    using ContextNameRules::Name;
    const std::vector<Name> proposals { { "A", false }, { "B", true }, { "C", true } };
    EXPECT_EQ(ContextNameRules::chooseName({ "Mine", true }, proposals, "D"), (Name { "Mine", true }));
    EXPECT_EQ(ContextNameRules::chooseName({ "Model", false }, proposals, "D"), (Name { "B", true }));
    EXPECT_EQ(ContextNameRules::chooseName({ "Model", false }, { { "A", false } }, "D"), (Name { "D", false }));
    EXPECT_EQ(ContextNameRules::chooseName({ "Model", false }, { { "A", false } }, ""), (Name { "Model", false }));
    EXPECT_EQ(ContextNameRules::chooseName({ "Model", false }, {}, " "), (Name { " ", false }));
}

TEST(ContextNameRules, ApplySuggestion)
{
    using ContextNameRules::Name;
    EXPECT_EQ(ContextNameRules::applySuggestion({ "Mine", true }, "New"), (Name { "Mine", true }));
    EXPECT_EQ(ContextNameRules::applySuggestion({ "Old", false }, ""), (Name { "Old", false }));
    EXPECT_EQ(ContextNameRules::applySuggestion({ "Old", false }, "New"), (Name { "New", false }));
}

TEST(ManualContextProject, ProjectColumns)
{
    using Columns = ManualContextProject::Columns;
    EXPECT_EQ(ManualContextProject::project(4).projectColumns(), (Columns { 4, true }));
    EXPECT_EQ(ManualContextProject::automatic().projectColumns(), (Columns { std::nullopt, false }));
    EXPECT_EQ(ManualContextProject::none().projectColumns(), (Columns { std::nullopt, true }));
    EXPECT_NE(ManualContextProject::automatic(), ManualContextProject::none());
    EXPECT_NE(ManualContextProject::project(4), ManualContextProject::project(5));
    EXPECT_EQ(ManualContextProject::none().projectID(), std::nullopt);
}

} // namespace
} // namespace quorvel

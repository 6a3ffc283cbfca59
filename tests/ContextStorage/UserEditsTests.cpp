#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Optional = std::optional<std::int64_t>;

class UserEditsTest : public test::StoreFixture {
protected:
    UserEditsTest()
    {
        insertContext({ .id = 1, .name = "Budget", .issueKeys = "FIN-7", .about = "Spreadsheet for FIN-7" });
        insertContext({ .id = 2, .productivity = "unproductive", .name = "Merged away", .mergedInto = 3 });
        insertContext({ .id = 3, .productivity = "unproductive", .name = "Survivor" });
    }

    std::string text(const std::string& sql)
    {
        return db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.string(0); }).front();
    }
    // (context, from, to) of every productivity correction, oldest first.
    std::vector<std::string> corrections()
    {
        return db->query("SELECT context_id || ' ' || from_productivity || '>' || to_productivity || ' ' || "
                         "corrected_at FROM productivity_corrections ORDER BY id",
            {}, [](const SQLiteConnection::Row& row) { return row.string(0); });
    }
    void insertCorrection(std::int64_t contextID, const std::string& from, const std::string& to, double at)
    {
        db->run("INSERT INTO productivity_corrections (context_id, from_productivity, to_productivity, corrected_at) "
                "VALUES (?, ?, ?, ?)",
            { contextID, from, to, static_cast<std::int64_t>(at) });
    }
};

TEST_F(UserEditsTest, ProductivityChangesAreRecordedAsCorrectionsOfTheResolvedContext)
{
    now = Date(1'700'000'000.9);
    EXPECT_FALSE(store->setProductivity(1, ContextProductivity::productive));
    EXPECT_FALSE(store->setProductivity(99, ContextProductivity::unproductive));
    EXPECT_THAT(corrections(), IsEmpty());
    EXPECT_EQ(changeNotices(), 0);

    EXPECT_TRUE(store->setProductivity(1, ContextProductivity::unproductive));
    EXPECT_TRUE(store->setProductivity(1, ContextProductivity::productive));
    EXPECT_TRUE(store->setProductivity(2, ContextProductivity::productive));
    EXPECT_THAT(corrections(),
        ElementsAre("1 productive>unproductive 1700000000", "1 unproductive>productive 1700000000",
            "3 unproductive>productive 1700000000"));
    EXPECT_EQ(text("SELECT productivity FROM contexts WHERE id = 3"), "productive");
    EXPECT_EQ(text("SELECT productivity FROM contexts WHERE id = 2"), "unproductive");
    EXPECT_EQ(changeNotices(), 3);
}

TEST_F(UserEditsTest, RenamingTrimsMarksTheNameAndTakesTheIssueKeysAgain)
{
    store->renameContext(1, " \n\t ");
    EXPECT_EQ(changeNotices(), 0);

    store->renameContext(1, "  OPS-12 budget\n");
    EXPECT_EQ(text("SELECT name FROM contexts WHERE id = 1"), "OPS-12 budget");
    EXPECT_EQ(text("SELECT issue_keys FROM contexts WHERE id = 1"), "OPS-12 FIN-7");
    EXPECT_EQ(value("SELECT name_set_by_user FROM contexts WHERE id = 1"), 1);
    EXPECT_EQ(changeNotices(), 1);

    store->renameContext(1, "OPS-12 budget  ");
    EXPECT_EQ(changeNotices(), 1);

    store->renameContext(1, "Budget");
    EXPECT_EQ(text("SELECT issue_keys FROM contexts WHERE id = 1"), "FIN-7");
    EXPECT_EQ(changeNotices(), 2);
}

TEST_F(UserEditsTest, ARenameIsNotCarriedThroughAMerge)
{
    store->renameContext(2, "New name");
    store->renameContext(99, "New name");
    EXPECT_EQ(text("SELECT name FROM contexts WHERE id = 2"), "Merged away");
    EXPECT_EQ(text("SELECT name FROM contexts WHERE id = 3"), "Survivor");
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(UserEditsTest, AboutAndLatestGoToTheResolvedContextAsGiven)
{
    store->setAbout(1, "Spreadsheet for FIN-7");
    store->setLatest(1, "");
    EXPECT_EQ(changeNotices(), 0);

    store->setAbout(1, " Now about OPS-3 ");
    EXPECT_EQ(text("SELECT about FROM contexts WHERE id = 1"), " Now about OPS-3 ");
    EXPECT_EQ(text("SELECT issue_keys FROM contexts WHERE id = 1"), "OPS-3");
    EXPECT_EQ(value("SELECT name_set_by_user FROM contexts WHERE id = 1"), 0);

    store->setAbout(2, "About the survivor");
    store->setLatest(2, " Writing tests ");
    EXPECT_EQ(text("SELECT about || '|' || latest FROM contexts WHERE id = 3"), "About the survivor| Writing tests ");
    EXPECT_EQ(text("SELECT about || '|' || latest FROM contexts WHERE id = 2"), "|");
    EXPECT_EQ(changeNotices(), 3);

    store->setLatest(3, " Writing tests ");
    store->setAbout(99, "Nobody");
    EXPECT_EQ(changeNotices(), 3);
}

TEST_F(UserEditsTest, AFailedEditWritesAndAnnouncesNothing)
{
    db->execute("CREATE TRIGGER refuse BEFORE UPDATE OF productivity ON contexts BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(store->setProductivity(1, ContextProductivity::unproductive), SQLiteConnection::Failure);
    EXPECT_THAT(corrections(), IsEmpty());
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(UserEditsTest, CorrectedContextsAreCarriedOneStepThroughMerges)
{
    insertCorrection(2, "productive", "unproductive", 10);
    insertCorrection(1, "productive", "productive", 20);
    EXPECT_EQ(store->contextsWithProductivityCorrections(), (std::set<std::int64_t> { 1, 3 }));
}

TEST_F(UserEditsTest, CorrectionsThatStillStandNewestFirst)
{
    const std::int64_t manual = store->createContext("By hand", "", ContextProductivity::unproductive, {}, {}, now);
    EXPECT_THAT(store->productivityCorrections(), IsEmpty());

    now = now.adding(60);
    store->setProductivity(manual, ContextProductivity::productive);
    const auto corrected = store->productivityCorrections();
    ASSERT_EQ(corrected.size(), 1U);
    EXPECT_EQ(corrected.front().contextName, "By hand");
    EXPECT_EQ(corrected.front().original, ContextProductivity::unproductive);
    EXPECT_EQ(corrected.front().current, ContextProductivity::productive);

    // A correction of a merged-away context speaks for its survivor; the newest comes first.
    insertCorrection(2, "productive", "unproductive", 1'800'000'000);
    const auto both = store->productivityCorrections();
    ASSERT_EQ(both.size(), 2U);
    EXPECT_EQ(both[0].contextName, "Survivor");
    EXPECT_EQ(both[0].original, ContextProductivity::productive);
    EXPECT_EQ(both[0].current, ContextProductivity::unproductive);
    EXPECT_EQ(both[1].contextName, "By hand");

    store->setProductivity(manual, ContextProductivity::unproductive);
    ASSERT_EQ(store->productivityCorrections().size(), 1U);
    EXPECT_EQ(store->productivityCorrections().front().contextName, "Survivor");
}

TEST_F(UserEditsTest, AtMostTwentyCorrectionsAreListed)
{
    for (std::int64_t id = 10; id < 35; ++id) {
        insertContext({ .id = id, .productivity = "unproductive", .name = "C" + std::to_string(id) });
        insertCorrection(id, "productive", "unproductive", static_cast<double>(id));
    }
    const auto corrected = store->productivityCorrections();
    ASSERT_EQ(corrected.size(), 20U);
    EXPECT_EQ(corrected.front().contextName, "C34");
    EXPECT_EQ(corrected.back().contextName, "C15");
}

} // namespace
} // namespace quorvel

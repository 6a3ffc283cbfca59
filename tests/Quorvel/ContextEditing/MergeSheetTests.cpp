#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/ContextEditing/MergeConfirmView.hpp"
#include "Quorvel/ContextEditing/MergePickerView.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

std::vector<std::int64_t> ids(const std::vector<ContextRecord>& contexts)
{
    std::vector<std::int64_t> listed;
    for (const auto& context : contexts)
        listed.push_back(context.id);
    return listed;
}

class MergeSheetTest : public test::EditingFixture {
protected:
    MergeSheetTest() { request->open(1, std::nullopt); }

    void TearDown() override { settle(); }

    void settle()
    {
        ASSERT_TRUE(test::runMainExecutorUntil([this] {
            return MainExecutor::defaultContext().poll() == 0 && !candidates->isLoading() && !catalog->isLoading()
                && (!picker || !picker->isSearching()) && (!confirm || (!confirm->isLoading() && !confirm->isMerging()));
        }));
    }

    double ago(double seconds) const { return now.secondsSince1970() - seconds; }

    std::shared_ptr<MergePickerView> openPicker(std::int64_t sourceID = 1)
    {
        candidates->start();
        picker = MergePickerView::make(sourceID, { services(), candidates, catalog, request, calendar });
        settle();
        return picker;
    }

    std::shared_ptr<MergeConfirmView> openConfirm(std::int64_t sourceID, std::int64_t targetID)
    {
        confirm = MergeConfirmView::make(sourceID, targetID, { services(), catalog, request, calendar });
        settle();
        return confirm;
    }

    // Types the text and lets its search land.
    void type(const std::string& text)
    {
        picker->setQuery(text);
        settle();
    }

    AppCalendar calendar { "en_US", "UTC" };
    std::shared_ptr<MergeCandidates> candidates = MergeCandidates::make({ services(), center });
    std::shared_ptr<ProjectCatalog> catalog = ProjectCatalog::make({ services(), center });
    std::shared_ptr<ContextMergeRequest> request = std::make_shared<ContextMergeRequest>();
    std::shared_ptr<MergePickerView> picker;
    std::shared_ptr<MergeConfirmView> confirm;
};

TEST_F(MergeSheetTest, TheHighlightMovesWithinTheRowsAndReturnChoosesIt)
{
    insertContext({ .id = 1, .name = "Source", .lastActivityAt = ago(10) });
    insertContext({ .id = 2, .name = "Report", .lastActivityAt = ago(20) });
    insertContext({ .id = 3, .name = "Mail", .lastActivityAt = ago(30) });
    insertContext({ .id = 4, .name = "Reading", .lastActivityAt = ago(40) });
    openPicker();
    ASSERT_EQ(ids(picker->rows()), (std::vector<std::int64_t> { 2, 3, 4 })); // the source is never offered

    struct Step {
        const char* key;
        int expected;
    };
    const std::vector<Step> steps {
        { "up", 0 }, // at the first row
        { "down", 1 },
        { "down", 2 },
        { "down", 2 }, // at the last row
        { "up", 1 },
    };
    for (const auto& step : steps) {
        const bool handled = std::string(step.key) == "up" ? picker->moveUp() : picker->moveDown();
        EXPECT_TRUE(handled) << step.key;
        EXPECT_EQ(picker->highlighted(), step.expected) << step.key;
    }

    type("Rea"); // a new text puts the highlight back on the first row
    EXPECT_EQ(ids(picker->rows()), (std::vector<std::int64_t> { 4 }));
    EXPECT_EQ(picker->highlighted(), 0);
    picker->moveDown();
    picker->setHighlighted(5); // outside the rows: Return does nothing
    picker->submit();
    EXPECT_EQ(request->sheet.get()->targetID, std::nullopt);

    type("nothing like it");
    EXPECT_TRUE(picker->rows().empty());
    EXPECT_TRUE(picker->moveDown());
    EXPECT_TRUE(picker->moveUp());
    EXPECT_EQ(picker->highlighted(), 0);
    picker->submit();
    EXPECT_EQ(request->sheet.get()->targetID, std::nullopt);

    type("  Rep\t");
    picker->submit();
    EXPECT_EQ(request->sheet.get()->targetID, 2);
}

TEST_F(MergeSheetTest, TheStoreSearchMatchesLiterallyAndIgnoresOnlyTheCaseOfAsciiLetters)
{
    insertContext({ .id = 1, .name = "500 mails", .lastActivityAt = ago(10) });
    insertContext({ .id = 2, .name = "500 reports", .lastActivityAt = ago(1e7) });
    insertContext({ .id = 3, .name = "50% done", .lastActivityAt = ago(2e7) });
    insertContext({ .id = 4, .name = "abc", .lastActivityAt = ago(3e7) });
    insertContext({ .id = 5, .name = "a_c", .lastActivityAt = ago(4e7) });
    insertContext({ .id = 6, .name = "ärger", .lastActivityAt = ago(5e7) });
    insertContext({ .id = 7, .name = "Old", .lastActivityAt = ago(6e7), .about = "about 500 things" });
    openPicker();
    ASSERT_EQ(ids(picker->rows()), (std::vector<std::int64_t> {})); // nothing recent but the source

    struct Case {
        std::string text;
        std::vector<std::int64_t> found;
    };
    const std::vector<Case> cases {
        { "50%", { 3 } },
        { "a_c", { 5 } },
        { "A", { 4, 5, 7 } },
        { "Ä", {} },
        { "ä", { 6 } },
        { "500", { 2, 7 } }, // older contexts and about texts; never the source
        { " \t 500 ", { 2, 7 } },
    };
    for (const auto& [text, found] : cases) {
        type(text);
        EXPECT_EQ(ids(picker->rows()), found) << text;
    }

    type("   "); // spaces alone: the recent list, no search
    EXPECT_FALSE(picker->isSearching());
    EXPECT_TRUE(picker->rows().empty());
}

TEST_F(MergeSheetTest, AnOlderSearchNeverReplacesTheResultsOfANewerText)
{
    insertContext({ .id = 1, .name = "Source", .lastActivityAt = ago(10) });
    insertContext({ .id = 2, .name = "Report", .lastActivityAt = ago(20) });
    insertContext({ .id = 3, .name = "Mail", .lastActivityAt = ago(30) });
    openPicker();
    std::vector<std::vector<std::int64_t>> shown;
    picker->onChange().add([&] { shown.push_back(ids(picker->rows())); });
    picker->setQuery("Rep");
    picker->setQuery("Mai");
    picker->setQuery("Mai "); // the same trimmed text starts no search
    settle();
    EXPECT_EQ(ids(picker->rows()), (std::vector<std::int64_t> { 3 }));
    for (const auto& rows : shown)
        EXPECT_NE(rows, (std::vector<std::int64_t> { 2 }));
}

TEST_F(MergeSheetTest, RowsShowProjectAndDetailAndTheListGrowsToItsCap)
{
    db->execute("INSERT INTO projects (id, name, color, icon, created_at) VALUES (7, 'Work', 'green', 'folder', 0)");
    insertContext({ .id = 1, .name = "Source", .lastActivityAt = ago(10) });
    insertContext({ .id = 2, .name = "Report", .lastActivityAt = ago(60) });
    insertContext({ .id = 3, .productivity = "unproductive", .name = "Videos", .status = "closed",
        .lastActivityAt = ago(86'400 * 3) });
    db->execute("UPDATE contexts SET project_id = 7 WHERE id = 2");
    openPicker();
    const auto rows = picker->rowModels();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows[0].project);
    EXPECT_EQ(rows[0].project->name, "Work");
    EXPECT_EQ(rows[0].detail, "Open · Today 22:12 · Productive");
    EXPECT_EQ(rows[1].project, std::nullopt);
    EXPECT_EQ(rows[1].detail, "11/11 · Unproductive");

    EXPECT_EQ(MergePickerView::listHeight(1), 52);
    EXPECT_EQ(MergePickerView::listHeight(7), 316);
    EXPECT_EQ(MergePickerView::listHeight(8), 360);
    EXPECT_EQ(MergePickerView::listHeight(50), 360);
}

TEST_F(MergeSheetTest, CardsFollowMergesAndAMissingContextKeepsMergeOff)
{
    insertContext({ .id = 1, .name = "Source", .createdAt = ago(100), .lastActivityAt = ago(10) });
    insertContext({ .id = 2, .name = "Old target" });
    insertContext({ .id = 3, .name = "Survivor", .status = "closed" });
    ASSERT_EQ(store->merge(2, 3), 3);
    openConfirm(1, 2);
    const auto source = confirm->card(confirm->source());
    EXPECT_EQ(source.name, "Source");
    EXPECT_EQ(source.project, std::nullopt);
    EXPECT_EQ(source.summary, "Productive · Open");
    EXPECT_EQ(source.started, "Started 22:11");
    EXPECT_EQ(confirm->card(confirm->target()).name, "Survivor");
    EXPECT_EQ(confirm->card(confirm->target()).summary, "Productive");
    EXPECT_FALSE(confirm->dialog().buttons().at(1).isDisabled);

    openConfirm(1, 99); // gone: the card stays blank
    EXPECT_EQ(confirm->card(confirm->target()), (MergeConfirmView::Card { " ", std::nullopt, " ", " " }));
    EXPECT_TRUE(confirm->dialog().buttons().at(1).isDisabled);
    confirm->merge();
    EXPECT_FALSE(confirm->isMerging());
}

TEST_F(MergeSheetTest, AMergeClosesTheSheetAndLeavesTheSurvivorPending)
{
    insertContext({ .id = 1, .name = "Source" });
    insertContext({ .id = 2, .name = "Target" });
    request->chooseTarget(2);
    openConfirm(1, 2);
    const auto dialog = confirm->dialog();
    dialog.press(1);
    EXPECT_TRUE(confirm->dialog().buttons().at(0).isDisabled); // Cancel waits for the answer
    EXPECT_TRUE(confirm->dialog().buttons().at(1).isBusy);
    EXPECT_FALSE(confirm->dialog().handle(DialogSheet::Key::escape));
    EXPECT_TRUE(request->sheet.get());
    settle();
    EXPECT_EQ(request->sheet.get(), std::nullopt);
    EXPECT_EQ(request->pendingSelection.get(), (ContextMergeRequest::Selection { 1, 2 }));
    EXPECT_EQ(store->resolvedContext(1)->id, 2);
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::contextMerged }));
}

TEST_F(MergeSheetTest, AMergeThatDoesNothingKeepsTheSheetWithItsError)
{
    insertContext({ .id = 1, .name = "Source" });
    insertContext({ .id = 2, .name = "Target" });
    insertContext({ .id = 3, .name = "Other" });
    struct Case {
        const char* what;
        std::int64_t targetID;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases {
        { "target deleted after loading", 2, [this] { db->execute("DELETE FROM contexts WHERE id = 2"); } },
        { "writes refused", 3, [this] {
             db->execute("CREATE TRIGGER refuse BEFORE UPDATE ON contexts BEGIN SELECT RAISE(ABORT, 'refused'); END");
         } },
    };
    for (const auto& [what, targetID, spoil] : cases) {
        request->open(1, targetID);
        openConfirm(1, targetID);
        ASSERT_FALSE(confirm->dialog().buttons().at(1).isDisabled) << what;
        spoil();
        confirm->merge();
        settle();
        EXPECT_TRUE(request->sheet.get()) << what;
        EXPECT_EQ(request->pendingSelection.get(), std::nullopt) << what;
        EXPECT_EQ(confirm->error(), "These contexts could not be merged. Try again.") << what;
        EXPECT_FALSE(confirm->dialog().buttons().at(1).isDisabled) << what;
        EXPECT_FALSE(confirm->dialog().buttons().at(0).isDisabled) << what;
    }
    EXPECT_EQ(store->resolvedContext(1)->id, 1);
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace quorvel

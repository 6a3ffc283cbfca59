#include "Quorvel/Notes/ContextNotesModel.hpp"

#include <gtest/gtest.h>

#include "tests/Quorvel/Notes/NotesFixture.hpp"

namespace quorvel {
namespace {

using Result = ContextNotesModel::WriteResult;
using Strings = std::vector<std::string>;

class ContextNotesModelTest : public test::NotesFixture { };

TEST_F(ContextNotesModelTest, ShowsTheChosenContextsNotesInOrderAndEmptiesAtOnceOnAnother)
{
    insertNote(1, "second", 2000);
    insertNote(1, "first", 1000);
    insertNote(1, "tie", 2000);
    insertNote(2, "elsewhere", 500);
    const auto model = makeModel();
    model->select(1);
    settle();
    EXPECT_EQ(texts(model->notes()), (Strings { "first", "second", "tie" }));
    EXPECT_EQ(model->generation(), 1);

    model->select(1); // the same context: no load
    settle();
    EXPECT_EQ(model->generation(), 1);

    model->select(2);
    EXPECT_TRUE(model->notes().empty());
    settle();
    EXPECT_EQ(texts(model->notes()), (Strings { "elsewhere" }));

    model->select(std::nullopt);
    EXPECT_TRUE(model->notes().empty());
    center->post(ContextStore::didChangeNotification); // nothing chosen: no load
    settle();
    EXPECT_EQ(model->generation(), 2);
    EXPECT_EQ(notes->reads, 2);
}

TEST_F(ContextNotesModelTest, AContextChosenWhileAnotherLoadsShowsOnlyItsOwnNotes)
{
    insertNote(1, "of one", 1000);
    insertNote(2, "of two", 1000);
    const auto model = makeModel();
    notes->holding = true;
    model->select(1);
    runUntil([&] { return notes->held() == 1; });
    model->select(2);
    runUntil([&] { return notes->held() == 2; });

    notes->releaseOldest(); // the first context's list arrives after the second was chosen
    runUntil([&] { return notes->held() == 1 && model->generation() == 2; });
    settle();
    EXPECT_TRUE(model->notes().empty());
    notes->releaseOldest();
    settle();
    EXPECT_EQ(texts(model->notes()), (Strings { "of two" }));
}

TEST_F(ContextNotesModelTest, OfTwoOverlappingLoadsTheLaterOneLandsWhicheverEndsFirst)
{
    for (const bool newestFirst : { true, false }) {
        SCOPED_TRACE(newestFirst ? "newest ends first" : "oldest ends first");
        db->execute("DELETE FROM context_notes");
        const auto model = makeModel();
        notes->holding = true;
        model->select(1);
        runUntil([&] { return notes->held() == 1; }); // read before the note below
        insertNote(1, "arrived", 1000);
        center->post(ContextStore::didChangeNotification);
        runUntil([&] { return notes->held() == 2; });

        std::vector<Strings> shown;
        const auto listener = model->listeners().add([&](ContextNotesModel::Change change) {
            if (change == ContextNotesModel::Change::notes)
                shown.push_back(texts(model->notes()));
        });
        if (newestFirst)
            notes->releaseNewest();
        else
            notes->releaseOldest();
        runUntil([&] { return notes->held() == 1; });
        settle();
        notes->holding = false;
        notes->releaseOldest();
        settle();
        EXPECT_EQ(shown, (std::vector<Strings> { { "arrived" } }));
        EXPECT_EQ(texts(model->notes()), (Strings { "arrived" }));
        model->listeners().remove(listener);
        model->select(std::nullopt);
    }
}

TEST_F(ContextNotesModelTest, AFailedLoadKeepsTheListShown)
{
    insertNote(1, "kept", 1000);
    const auto model = makeModel();
    model->select(1);
    settle();
    db->execute("ALTER TABLE context_notes RENAME TO context_notes_away");
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(model->generation(), 2);
    EXPECT_EQ(texts(model->notes()), (Strings { "kept" }));
}

TEST_F(ContextNotesModelTest, AddingAnswersWhatCameOfIt)
{
    using Kind = ContextNotesModel::AddResult::Kind;
    struct Case {
        const char* name;
        std::optional<std::int64_t> context;
        std::string text;
        bool withStore;
        Kind expected;
    };
    db->run("UPDATE contexts SET merged_into = 2 WHERE id = 1");
    insertContext({ .id = 3, .name = "Gone" });
    db->run("DELETE FROM contexts WHERE id = 3");
    const std::vector<Case> cases {
        { "blank text", 2, " \n\t \n", true, Kind::nothingToStore },
        { "no context", std::nullopt, "text", true, Kind::nothingToStore },
        { "a context that is gone", 3, "text", true, Kind::nothingToStore },
        { "no store", 2, "text", false, Kind::failed },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto model = makeModel(test.withStore);
        model->select(test.context);
        settle();
        const auto generation = model->generation();
        const int notices = changeNotices();
        EXPECT_EQ(run(model->add(test.text)).kind, test.expected);
        settle();
        EXPECT_EQ(model->generation(), generation); // no reload
        EXPECT_EQ(changeNotices(), notices);
    }
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_notes"), 0);

    // A context merged into another: the note goes to the survivor, the shown list stays its own.
    const auto model = makeModel();
    model->select(1);
    settle();
    now = Date(1'700'000'000.1236);
    const auto added = run(model->add("  merged away \n"));
    ASSERT_EQ(added.kind, Kind::stored);
    EXPECT_EQ(added.note->contextID, 2);
    EXPECT_EQ(added.note->text, "merged away");
    EXPECT_EQ(added.note->agent, std::nullopt);
    EXPECT_DOUBLE_EQ(added.note->createdAt.secondsSince1970(), 1'700'000'000.124);
    EXPECT_EQ(clicks, (std::vector<UsageEvent::Control> { UsageEvent::Control::inspectorNoteAdd }));
    EXPECT_TRUE(model->notes().empty());

    model->select(2);
    settle();
    const auto ownAdd = run(model->add("on the survivor"));
    ASSERT_EQ(ownAdd.kind, Kind::stored);
    settle();
    EXPECT_EQ(texts(model->notes()), (Strings { "merged away", "on the survivor" }));
}

TEST_F(ContextNotesModelTest, ChangingAndDeletingAnswerDoneUnchangedOrFailed)
{
    const std::int64_t note = insertNote(1, "plan", 1000);
    const std::int64_t other = insertNote(1, "gone elsewhere", 2000);
    const auto model = makeModel();
    model->select(1);
    settle();
    const auto generation = model->generation();

    // Only white space around it differs: nothing is written, announced or reloaded.
    EXPECT_EQ(run(model->update(note, "  plan\n")), Result::unchanged);
    EXPECT_EQ(run(model->update(note, " \n ")), Result::unchanged);
    // Another program deleted it already.
    db->run("DELETE FROM context_notes WHERE id = ?", { other });
    EXPECT_EQ(run(model->deleteNote(other)), Result::unchanged);
    settle();
    EXPECT_EQ(changeNotices(), 0);
    EXPECT_EQ(model->generation(), generation);
    EXPECT_EQ(texts(model->notes()), (Strings { "plan", "gone elsewhere" }));

    // A real change shows at once, as it was stored, and reloads through the store's notice.
    EXPECT_EQ(run(model->update(note, " the plan\n")), Result::done);
    ASSERT_FALSE(model->notes().empty());
    EXPECT_EQ(model->notes().front().text, "the plan");
    settle();
    EXPECT_EQ(texts(model->notes()), (Strings { "the plan" }));
    EXPECT_EQ(run(model->deleteNote(note)), Result::done);
    settle();
    EXPECT_TRUE(model->notes().empty());

    const auto storeless = makeModel(false);
    EXPECT_EQ(run(storeless->update(note, "text")), Result::failed);
    EXPECT_EQ(run(storeless->deleteNote(note)), Result::failed);
    EXPECT_TRUE(clicks.empty());
}

} // namespace
} // namespace quorvel

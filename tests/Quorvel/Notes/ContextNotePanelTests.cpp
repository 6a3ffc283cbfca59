#include "Quorvel/Notes/ContextNotePanel.hpp"

#include <gtest/gtest.h>

#include "tests/Quorvel/Notes/NotesFixture.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using Result = ContextNotePanel::WriteResult;

class ContextNotePanelTest : public test::NotesFixture {
protected:
    std::shared_ptr<ContextNotePanel> makePanel()
    {
        auto panel = ContextNotePanel::make({
            .executor = context.get_executor(),
            .now = [this] { return now; },
            .calendar = [this] { return wall.calendar(); },
            .language = [] { return AppLanguage::Resolved::english; },
            .trackClick = [this](UsageEvent::Control control) { clicks.push_back(control); },
        });
        panel->setNotes({ { 1, 1, "first", Date(1000), std::nullopt }, { 2, 1, "second", Date(2000), "Codex" } });
        return panel;
    }

    // Actions that answer what the test says, as the inspector does, and note what they were
    // asked, and when.
    ContextNotePanel::Actions answering(Result save, Result remove)
    {
        return {
            .send = [this](std::string text) { asked.push_back("send " + text); },
            .save =
                [this, save](std::int64_t id, std::string text) {
                    asked.push_back("save " + std::to_string(id) + " " + text);
                    auto edits = panel->edits();
                    edits.answer(id, std::move(text),
                        save == Result::failed ? UnsavedNoteEdits::Answer::refused : UnsavedNoteEdits::Answer::stored);
                    panel->setEdits(std::move(edits));
                },
            .remove = [this, remove](std::int64_t id) -> boost::asio::awaitable<Result> {
                asked.push_back("delete " + std::to_string(id) + (editing() ? " while editing" : ""));
                co_return remove;
            },
        };
    }
    bool editing() const { return panel && panel->editingNote(); }

    const test::WallClock wall;
    std::vector<std::string> asked;
    std::shared_ptr<ContextNotePanel> panel;
};

TEST_F(ContextNotePanelTest, TheMoreActionsButtonFollowsThePointerAndHidesOverTheEditedNote)
{
    panel = makePanel();
    panel->pointerEntered(1);
    panel->pointerEntered(2); // the next row took the pointer before the first heard it leave
    panel->pointerLeft(1);
    EXPECT_EQ(panel->hoveredNote(), 2);
    EXPECT_EQ(panel->moreActionsOpacity(1), 0);
    EXPECT_EQ(panel->moreActionsOpacity(2), 1);
    panel->edit(2);
    EXPECT_EQ(panel->moreActionsOpacity(2), 0);
    panel->pointerLeft(2);
    EXPECT_EQ(panel->hoveredNote(), std::nullopt);
}

TEST_F(ContextNotePanelTest, EditingMovesBetweenNotesFromTheStoredTextAndSavesTheTrimmedText)
{
    panel = makePanel();
    panel->setActions(answering(Result::unchanged, Result::done));
    panel->edit(1);
    panel->setEditText("first, changed");
    panel->edit(2); // the first note's unsaved text goes
    EXPECT_EQ(panel->editingNote(), 2);
    EXPECT_EQ(panel->editText(), "second");
    panel->setEditText("typed");
    panel->edit(2); // again on the same note: back to the stored text
    EXPECT_EQ(panel->editText(), "second");
    EXPECT_EQ(clicks, std::vector<UsageEvent::Control>(3, UsageEvent::Control::inspectorNoteEdit));

    panel->setEditText(" \n ");
    EXPECT_FALSE(panel->canSave());
    panel->save(); // blank: nothing
    panel->setEditText("  second \n");
    panel->save(); // the same text once trimmed still ends the editing
    settle();
    EXPECT_EQ(asked, (std::vector<std::string> { "save 2 second" }));
    EXPECT_EQ(panel->editingNote(), std::nullopt);

    panel->edit(1);
    panel->remove(1); // the editing ends before the delete is asked for
    settle();
    EXPECT_EQ(asked.back(), "delete 1");
    EXPECT_EQ(panel->editingNote(), std::nullopt);
    EXPECT_EQ(panel->failureKey(1), std::nullopt);
}

TEST_F(ContextNotePanelTest, ARefusedSaveKeepsItsTextWithALineAndAFailedDeleteKeepsTheNote)
{
    panel = makePanel();
    panel->setActions(answering(Result::failed, Result::failed));
    panel->edit(1);
    panel->setEditText("kept text");
    panel->save();
    EXPECT_EQ(panel->editingNote(), 1);
    EXPECT_EQ(panel->editText(), "kept text");
    EXPECT_EQ(panel->failureKey(1), "noteSaveFailed");
    panel->setEditText("kept text!");
    EXPECT_EQ(panel->failureKey(1), std::nullopt);
    panel->save();

    // Editing moves on: the refused text waits beside, its line still under its note, and comes
    // back with Edit, where its editor leaves the focus to the note area the user is in.
    panel->edit(2);
    EXPECT_EQ(panel->editText(), "second");
    EXPECT_EQ(panel->failureKey(1), "noteSaveFailed");
    panel->setEditText("second, changed"); // typing elsewhere leaves the line
    EXPECT_EQ(panel->failureKey(1), "noteSaveFailed");
    panel->setFocus(ContextNoteField::draft);
    panel->edit(1);
    EXPECT_EQ(panel->editText(), "kept text!");
    EXPECT_EQ(panel->failureKey(1), "noteSaveFailed");
    EXPECT_EQ(panel->failureKey(2), std::nullopt); // an unrefused text goes as Edit moves on
    EXPECT_TRUE(panel->edits().refused.empty());
    EXPECT_EQ(panel->focus(), ContextNoteField::edit);
    panel->setFocus(std::nullopt);
    // As a refusal hands it back to a closed editor; Edit on that note shows it again, not the
    // stored text: only a save or the user's own edit of it lets it go.
    panel->setEdits({ UnsavedNoteEdits::Open { .noteID = 1, .text = "kept text!", .refused = true, .kept = "kept text!" }, {} });
    EXPECT_FALSE(panel->editorTakesFocus());
    panel->edit(1);
    EXPECT_EQ(panel->editText(), "kept text!");
    EXPECT_EQ(panel->failureKey(1), "noteSaveFailed");
    EXPECT_TRUE(panel->editorTakesFocus());

    panel->remove(2);
    settle();
    EXPECT_EQ(panel->failureKey(2), "noteDeleteFailed");
    EXPECT_EQ(panel->editingNote(), 1); // another note's delete leaves the editing alone
    panel->setNotes({ { 1, 1, "first", Date(1000), std::nullopt } }); // the note went after all
    EXPECT_EQ(panel->failureKey(2), std::nullopt);
}

// A refused text waits beside a note that another program changes meanwhile: its line says a text
// waits, and Edit shows both, the refused one first.
TEST_F(ContextNotePanelTest, ARefusedTextWaitingBesideANoteChangedElsewhereComesBackWithIt)
{
    panel = makePanel();
    panel->setActions(answering(Result::failed, Result::done));
    panel->edit(1);
    panel->setEditText("first, refused");
    panel->save();
    panel->edit(2);
    EXPECT_EQ(panel->failureKey(1), "noteSaveFailed");
    panel->setNotes({ { 1, 1, "first, by an agent", Date(1000), std::nullopt }, { 2, 1, "second", Date(2000), "Codex" } });
    EXPECT_EQ(panel->failureKey(1), "noteSaveKeptBeside");
    panel->edit(1);
    EXPECT_EQ(panel->editText(), "first, refused\n\nfirst, by an agent");
    EXPECT_EQ(panel->failureKey(1), "noteSaveJoined");
    panel->setEditText("first, refused and by an agent"); // the line stays while both are there
    EXPECT_EQ(panel->failureKey(1), "noteSaveJoined");
    // Escape, even after typing, leaves both waiting as before the Edit, with their line; the next
    // Edit shows them again.
    panel->endEditing();
    EXPECT_EQ(panel->failureKey(1), "noteSaveKeptBeside");
    panel->edit(1);
    EXPECT_EQ(panel->editText(), "first, refused\n\nfirst, by an agent");
    // Typed into and moved on from, a text opened on a refused one leaves that one waiting.
    panel->endEditing();
    panel->setNotes({ { 1, 1, "first, by an agent", Date(1000), std::nullopt }, { 2, 1, "second", Date(2000), "Codex" } });
    panel->edit(2);
    panel->setEditText("second, refused");
    panel->save();
    panel->setEditText("second, refused, and typed on");
    panel->edit(1);
    EXPECT_EQ(panel->failureKey(2), "noteSaveFailed");
    panel->endEditing();
    panel->edit(2);
    EXPECT_EQ(panel->editText(), "second, refused");
}

// Another program deletes notes whose texts were not stored: once the list has loaded without
// them, what was typed into them comes into the draft with its line; a note shown unchanged in its
// editor leaves nothing, and a note the user deletes takes its texts along.
TEST_F(ContextNotePanelTest, TheUnsavedTextsOfNotesDeletedElsewhereComeIntoTheDraft)
{
    panel = makePanel();
    panel->setActions(answering(Result::failed, Result::done));
    panel->setNotes({ { 1, 1, "first", Date(1000), std::nullopt }, { 2, 1, "second", Date(2000), std::nullopt },
        { 3, 1, "third", Date(3000), std::nullopt } });
    panel->edit(1);
    panel->setEditText("first, refused");
    panel->save();
    panel->edit(3);
    panel->setEditText("third, refused");
    panel->save();
    panel->edit(2);
    panel->setEditText("second, typed");
    panel->setDraft("a new note");
    panel->keepEditsOfGoneNotes();
    EXPECT_EQ(panel->draftLine(), NoteDraftLine::none) << "every note is still there";

    panel->remove(3);
    settle();
    panel->setNotes({});
    panel->keepEditsOfGoneNotes();
    EXPECT_TRUE(panel->edits().empty());
    EXPECT_EQ(panel->draft(), "first, refused\n\nsecond, typed\n\na new note");
    EXPECT_EQ(panel->draftLine(), NoteDraftLine::noteGone);

    panel->setNotes({ { 4, 1, "fourth", Date(4000), std::nullopt } });
    panel->edit(4);
    panel->setNotes({});
    panel->keepEditsOfGoneNotes();
    EXPECT_EQ(panel->draft(), "first, refused\n\nsecond, typed\n\na new note") << "nothing was typed into it";
}

TEST_F(ContextNotePanelTest, ABlankDraftIsNeverSentAndTheShortcutSavesWhileANoteIsEdited)
{
    panel = makePanel();
    panel->setActions(answering(Result::done, Result::done));
    panel->setDraft("  \n ");
    EXPECT_FALSE(panel->draftHasText());
    panel->send();
    EXPECT_TRUE(asked.empty());
    panel->setDraft("\n a note \n");
    EXPECT_TRUE(panel->sendsOnShortcut());
    panel->send();
    EXPECT_EQ(asked, (std::vector<std::string> { "send a note" }));
    panel->edit(1);
    EXPECT_FALSE(panel->sendsOnShortcut());
}

} // namespace
} // namespace quorvel

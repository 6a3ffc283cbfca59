#include "Quorvel/Notes/ContextNotePanel.hpp"

#include <gtest/gtest.h>

#include "tests/Quorvel/Notes/NotesFixture.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using Result = ContextNotePanel::WriteResult;
using Failure = ContextNotePanel::Failure;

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

    // Actions that answer what the test says and note what they were asked, and when.
    ContextNotePanel::Actions answering(Result save, Result remove)
    {
        return {
            .send = [this](std::string text) { asked.push_back("send " + text); },
            .save = [this, save](std::int64_t id, std::string text) -> boost::asio::awaitable<Result> {
                asked.push_back("save " + std::to_string(id) + " " + text);
                co_return save;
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
    EXPECT_EQ(panel->failure(), std::nullopt);
}

TEST_F(ContextNotePanelTest, AFailedSaveOrDeleteShowsALineUntilTheNextEdit)
{
    panel = makePanel();
    panel->setActions(answering(Result::failed, Result::failed));
    panel->edit(1);
    panel->setEditText("kept text");
    panel->save();
    settle();
    EXPECT_EQ(panel->editingNote(), 1);
    EXPECT_EQ(panel->editText(), "kept text");
    EXPECT_EQ(panel->failure(), (Failure { 1, "noteSaveFailed" }));
    panel->setEditText("kept text!");
    EXPECT_EQ(panel->failure(), std::nullopt);

    panel->remove(2);
    settle();
    EXPECT_EQ(panel->failure(), (Failure { 2, "noteDeleteFailed" }));
    EXPECT_EQ(panel->editingNote(), 1); // another note's delete leaves the editing alone
    panel->setNotes({ { 1, 1, "first", Date(1000), std::nullopt } }); // the note went after all
    EXPECT_EQ(panel->failure(), std::nullopt);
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

// Another process holds the store's write lock past the busy timeout.
TEST_F(ContextNotePanelTest, WhileAnotherProcessHoldsTheStoreLockedNothingTypedIsLost)
{
    const std::int64_t note = insertNote(1, "kept", 1000);
    const auto model = makeModel();
    model->select(1);
    settle();
    panel = makePanel();
    panel->setNotes(model->notes());
    panel->setActions({
        .send = {},
        .save = [model](std::int64_t id, std::string text) { return model->update(id, std::move(text)); },
        .remove = [model](std::int64_t id) { return model->deleteNote(id); },
    });

    test::Subprocess locker({ { "/usr/bin/sqlite3", storeFile.string() }, {}, true, true });
    locker.writeLine("BEGIN IMMEDIATE; SELECT 'locked';");
    ASSERT_EQ(locker.readLine(), "locked");

    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(model->generation(), 2);
    EXPECT_EQ(texts(model->notes()), (std::vector<std::string> { "kept" }));
    EXPECT_EQ(run(model->add("lost?")).kind, ContextNotesModel::AddResult::Kind::failed);

    panel->edit(note);
    panel->setEditText("typed while locked");
    panel->save();
    runUntil([&] { return panel->failure().has_value(); });
    EXPECT_EQ(panel->failure(), (Failure { note, "noteSaveFailed" }));
    EXPECT_EQ(panel->editingNote(), note);
    EXPECT_EQ(panel->editText(), "typed while locked");

    panel->remove(note);
    runUntil([&] { return panel->failure() == Failure { note, "noteDeleteFailed" }; });
    settle();
    EXPECT_EQ(texts(model->notes()), (std::vector<std::string> { "kept" }));

    locker.writeLine("COMMIT;");
    locker.writeLine(".quit");
    EXPECT_EQ(locker.wait(), 0);
    panel->edit(note);
    panel->setEditText("typed while locked");
    panel->save();
    runUntil([&] { return !panel->editingNote(); });
    settle();
    EXPECT_EQ(texts(model->notes()), (std::vector<std::string> { "typed while locked" }));
    EXPECT_EQ(panel->failure(), std::nullopt);
}

} // namespace
} // namespace quorvel

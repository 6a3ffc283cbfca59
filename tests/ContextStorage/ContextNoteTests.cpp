#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/ContextStorage/StoreRows.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using namespace test::StoreRows;

std::vector<std::int64_t> ids(const std::vector<ContextNoteRecord>& notes)
{
    std::vector<std::int64_t> result;
    for (const ContextNoteRecord& note : notes)
        result.push_back(note.id);
    return result;
}

class ContextNoteTest : public test::StoreFixture {
protected:
    ContextNoteTest()
    {
        insertContext({ .id = 1 });
        insertContext({ .id = 2, .mergedInto = 3 });
        insertContext({ .id = 3 });
    }

    MobileNoteChange created(std::int64_t noteID, std::int64_t contextID, std::int64_t requestedAt,
        const std::string& text = "From the phone")
    {
        return { noteID, contextID, MobileNoteChange::Kind::created, text, 1'700'000'000'123, requestedAt };
    }
    std::string stored(std::int64_t id) { return store->note(id).value_or(ContextNoteRecord {}).text; }
};

TEST_F(ContextNoteTest, NotesKeepMillisecondOrderAndLandOnTheSurvivingContext)
{
    const auto later = store->addNote(1, "  second\n", Date(100.25), std::nullopt);
    const auto earlier = store->addNote(1, "first", Date(100.2), "Claude");
    ASSERT_TRUE(later && earlier);
    EXPECT_EQ(later->text, "second");
    EXPECT_EQ(earlier->createdAt, Date(100.2));
    EXPECT_EQ(earlier->agent, "Claude");
    EXPECT_EQ(value("SELECT created_at FROM context_notes WHERE id = " + std::to_string(later->id)), 100'250);
    EXPECT_THAT(ids(store->notes(1)), ElementsAre(earlier->id, later->id));
    EXPECT_EQ(store->note(earlier->id), earlier);

    const auto merged = store->addNote(2, "on a merged context", Date(100), std::nullopt);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->contextID, 3);
    EXPECT_EQ(store->addNote(9, "unknown context", Date(100), std::nullopt), std::nullopt);
    EXPECT_EQ(store->addNote(1, " \n ", Date(100), std::nullopt), std::nullopt);
    EXPECT_EQ(changeNotices(), 3);
}

TEST_F(ContextNoteTest, RecentNotesAreTheNewestOldestFirstWithTheTotal)
{
    for (int index = 1; index <= 5; ++index)
        insertNote(*db, index, 1, "Note " + std::to_string(index), 1000 + index);
    const auto recent = store->recentNotes(1, 3);
    EXPECT_THAT(ids(recent.notes), ElementsAre(3, 4, 5));
    EXPECT_EQ(recent.total, 5);
    EXPECT_EQ(store->recentNotes(3, 3).total, 0);
}

TEST_F(ContextNoteTest, EditsAndDeletesReportWhetherTheyChangedSomething)
{
    insertNote(*db, 7, 1, "Text", 1000);
    EXPECT_FALSE(store->updateNoteText(7, "  Text \n"));
    EXPECT_FALSE(store->updateNoteText(7, "   "));
    EXPECT_FALSE(store->updateNoteText(8, "Other"));
    EXPECT_EQ(changeNotices(), 0);
    EXPECT_TRUE(store->updateNoteText(7, " Other "));
    EXPECT_EQ(stored(7), "Other");
    EXPECT_TRUE(store->deleteNote(7));
    EXPECT_FALSE(store->deleteNote(7));
    EXPECT_EQ(changeNotices(), 2);
}

TEST_F(ContextNoteTest, PhoneChangesApplyOnceWhileThePhoneSendsThem)
{
    const auto create = created(-5, 2, 10);
    store->applyPhoneNoteChanges({ create });
    EXPECT_EQ(stored(-5), "From the phone");
    EXPECT_EQ(store->note(-5)->contextID, 3);
    EXPECT_EQ(store->note(-5)->createdAt, Date(1'700'000'000.123));
    EXPECT_EQ(changeNotices(), 1);

    // The user deletes the note here; the same creation delivered again does not bring it back.
    db->run("DELETE FROM context_notes WHERE id = -5");
    store->applyPhoneNoteChanges({ create });
    EXPECT_EQ(store->note(-5), std::nullopt);

    const MobileNoteChange edit { -6, 1, MobileNoteChange::Kind::updated, "Edited", std::nullopt, 20 };
    insertNote(*db, -6, 1, "Original", 1000);
    store->applyPhoneNoteChanges({ edit });
    EXPECT_EQ(stored(-6), "Edited");
    db->run("UPDATE context_notes SET text = 'Changed here' WHERE id = -6");
    store->applyPhoneNoteChanges({ edit });
    EXPECT_EQ(stored(-6), "Changed here");
    EXPECT_EQ(store->stateStringSet(StateKeys::appliedNoteChanges()), (std::set<std::string> { "-6:20" }));

    // Once the phone stops sending it, or it is forgotten, the change applies again.
    store->forgetAppliedNoteChange(edit);
    store->applyPhoneNoteChanges({ edit });
    EXPECT_EQ(stored(-6), "Edited");
    store->applyPhoneNoteChanges({ created(-7, 1, 30) });
    db->run("UPDATE context_notes SET text = 'Changed again' WHERE id = -6");
    store->applyPhoneNoteChanges({ edit });
    EXPECT_EQ(stored(-6), "Edited");
}

TEST_F(ContextNoteTest, APhoneNoteForAMissingContextIsRememberedAsImported)
{
    store->applyPhoneNoteChanges({ created(-8, 99, 10) });
    EXPECT_EQ(store->note(-8), std::nullopt);
    EXPECT_EQ(value("SELECT COUNT(*) FROM mobile_note_imports WHERE note_id = -8"), 1);
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(ContextNoteTest, APhoneNoteIdBeyondTheStoresIdsIsLeftToBeTriedAgain)
{
    const auto tooLarge = created(ContextStore::largestImportedID + 1, 1, 10);
    store->applyPhoneNoteChanges({ tooLarge, created(-9, 1, 11) });
    EXPECT_EQ(store->note(tooLarge.noteId), std::nullopt);
    EXPECT_EQ(stored(-9), "From the phone");
    EXPECT_EQ(value("SELECT COUNT(*) FROM mobile_note_imports"), 1);
    EXPECT_EQ(store->stateStringSet(StateKeys::appliedNoteChanges()), (std::set<std::string> { "-9:11" }));
    // Local notes go on getting ids.
    EXPECT_TRUE(store->addNote(1, "Local", Date(100), std::nullopt));
}

} // namespace
} // namespace quorvel

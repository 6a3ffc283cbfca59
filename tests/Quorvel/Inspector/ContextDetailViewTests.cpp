#include "Quorvel/Inspector/ContextDetailView.hpp"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/Quorvel/Inspector/InspectorFixture.hpp"

namespace quorvel {
namespace {

using Control = UsageEvent::Control;
using Anchor = FlagPopover::Anchor;

class ContextDetailViewTest : public test::InspectorFixture {
protected:
    // The menu item with that symbol.
    static const MenuItem& item(const std::vector<MenuItem>& items, const std::string& symbol)
    {
        const auto found = std::ranges::find(items, symbol, &MenuItem::symbol);
        EXPECT_NE(found, items.end()) << symbol;
        return *found;
    }
};

TEST_F(ContextDetailViewTest, CopiesOnceForEachLaterChangeOfTheCopyRequestNeverForTheValueAtCreation)
{
    const auto view = makeView(contextOf(1), 7);
    settle();
    EXPECT_TRUE(copies.empty());
    EXPECT_FALSE(view->didCopy());

    view->setInputs(inputs(contextOf(1), 7)); // the same value: no request
    EXPECT_TRUE(copies.empty());
    view->setInputs(inputs(contextOf(1), 8));
    view->setInputs(inputs(contextOf(2), 2)); // any change, the copy of that update's selection
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_TRUE(copies[0].starts_with("# Writing\n"));
    EXPECT_TRUE(copies[1].starts_with("# Reading\n"));
    EXPECT_TRUE(view->didCopy());
    EXPECT_EQ(std::ranges::count(clicks, Control::inspectorCopy), 0); // the window's command records nothing

    view->copyAll(true); // the button records its click
    EXPECT_EQ(copies.size(), 3U);
    EXPECT_EQ(std::ranges::count(clicks, Control::inspectorCopy), 1);
}

TEST_F(ContextDetailViewTest, TheCheckMarkEndsOneAndAHalfSecondsAfterTheFirstOfTwoCopies)
{
    const auto view = makeView(contextOf(1));
    view->copyAll(true);
    clock->advance(1);
    settle();
    view->copyAll(true);
    EXPECT_TRUE(view->didCopy());
    clock->advance(0.49);
    settle();
    EXPECT_TRUE(view->didCopy());
    clock->advance(0.02);
    settle();
    EXPECT_FALSE(view->didCopy()); // 1.51 s after the first copy, 0.51 s after the second
    clock->advance(1);
    settle();
    EXPECT_FALSE(view->didCopy());
    EXPECT_EQ(copies.size(), 2U);
}

TEST_F(ContextDetailViewTest, NothingToCopyRecordsTheClickButLeavesTheClipboardAndShowsNoCheckMark)
{
    for (const auto& selection : { std::optional<ContextSelection>(), std::optional(contextOf(9)), std::optional(activityOf(9)) }) {
        clicks.clear();
        const auto view = makeView(selection);
        view->copyAll(true);
        EXPECT_EQ(clicks, std::vector { Control::inspectorCopy });
        EXPECT_TRUE(copies.empty());
        EXPECT_FALSE(view->didCopy());
    }
}

TEST_F(ContextDetailViewTest, ExpandedSessionsAndListsLastAsLongAsTheInspector)
{
    const auto view = makeView(contextOf(1));
    view->toggleSession(11);
    view->toggleUsageList(ContextDetailView::UsageListID::context(5));
    view->setInputs(inputs(contextOf(2)));
    view->setInputs(inputs(contextOf(1)));
    EXPECT_EQ(view->expandedSessions(), std::set<std::int64_t> { 11 });
    EXPECT_TRUE(view->expandedUsageLists().contains(ContextDetailView::UsageListID::context(5)));
    EXPECT_FALSE(view->expandedUsageLists().contains(ContextDetailView::UsageListID::session(5)));
    view->toggleSession(11);
    EXPECT_TRUE(view->expandedSessions().empty());

    view->toggleSession(12);
    view->disappear();
    const auto next = makeView(contextOf(1)); // closed and opened again
    EXPECT_TRUE(next->expandedSessions().empty());
    EXPECT_TRUE(next->expandedUsageLists().empty());
}

TEST_F(ContextDetailViewTest, ShowsWhatTheDayHoldsForTheSelection)
{
    addActivity(101, 1, std::nullopt, wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
    struct Case {
        const char* name;
        std::optional<ContextSelection> selection;
        ContextDetailView::Content content;
        bool composer;
        std::optional<std::int64_t> notesContext;
    };
    for (const auto& [name, selection, content, composer, notesContext] : {
             Case { "context", contextOf(1), ContextDetailView::Content::context, true, 1 },
             Case { "activity", activityOf(101), ContextDetailView::Content::activity, false, std::nullopt },
             Case { "context not on the day", contextOf(9), ContextDetailView::Content::nothing, false, std::nullopt },
             Case { "activity not on the day", activityOf(9), ContextDetailView::Content::nothing, false, std::nullopt },
             Case { "nothing", std::nullopt, ContextDetailView::Content::nothing, false, std::nullopt },
         }) {
        SCOPED_TRACE(name);
        const auto view = makeView(selection, 0, "org.example.Editor");
        EXPECT_EQ(view->content(), content);
        EXPECT_EQ(view->showsComposer(), composer);
        EXPECT_EQ(view->notesModel()->contextID(), notesContext);
        const auto header = view->headerRow();
        EXPECT_EQ(header.returnTarget.has_value(), composer); // only a context of the day returns
        EXPECT_EQ(header.leadingPadding(), composer ? 13 : 16);
        EXPECT_EQ(header.badgeLeadingPadding(), composer ? 4 : 0);
        EXPECT_EQ(header.hasMoreActions, composer);
    }
}

TEST_F(ContextDetailViewTest, ReturnsOnlyToAnInstalledAppAndPinsOnlyOpenContexts)
{
    projects.push_back({ .id = 7, .name = "Launch" });
    day.contexts[1].projectID = 7;
    day.contexts[1].isPinned = true;
    day.contexts[2].status = ContextStatus::closed;
    day.contexts[2].projectID = 8; // not in the catalogue
    const auto view = makeView(contextOf(1), 0, "org.example.Editor");
    auto header = view->headerRow();
    EXPECT_EQ(header.returnTarget, (ContextDetailView::ReturnTarget { 1, "org.example.Editor" }));
    EXPECT_EQ(header.project->name, "Launch");
    EXPECT_EQ(header.pin, true);

    view->setInputs(inputs(contextOf(1), 0, "org.example.Missing"));
    EXPECT_EQ(view->headerRow().returnTarget, std::nullopt);
    view->pressReturn(false); // nothing to return to
    installedApps.insert("org.example.Missing"); // installed since: the next update shows it
    view->setInputs(inputs(contextOf(1), 0, "org.example.Missing"));
    EXPECT_TRUE(view->headerRow().returnTarget.has_value());
    view->pressReturn(false);
    view->pressReturn(true);
    EXPECT_EQ(returns, (std::vector<std::pair<std::int64_t, bool>> { { 1, false }, { 1, true } }));
    EXPECT_TRUE(clicks.empty()); // the return button records no click

    view->setInputs(inputs(contextOf(2), 0, "org.example.Editor"));
    header = view->headerRow();
    EXPECT_EQ(header.pin, std::nullopt);
    EXPECT_EQ(header.project, std::nullopt);
    EXPECT_TRUE(header.hasMoreActions);
}

TEST_F(ContextDetailViewTest, TheContentWidthLeavesTheSidesAndTheScrollBarAndNeverGoesBelowZero)
{
    struct Case {
        double offered;
        double scrollBar;
        double width;
    };
    for (const auto& [offered, scrollBar, width] : {
             Case { 280, 15, 233 }, Case { 48, 15, 1 }, Case { 47, 15, 0 }, Case { 30, 15, 0 }, Case { 280, 0, 248 },
             Case { std::nan(""), 15, 0 } }) {
        EXPECT_EQ(ContextDetailView::contentWidth(offered, scrollBar), width) << offered;
    }
}

// The header row of a 280-point card, the detail area under it, and the context's title at the
// top of the detail area: what the floating windows keep clear of.
TEST_F(ContextDetailViewTest, TheHeaderBlockHoldsTheRowAndAsMuchOfTheTitleAsShows)
{
    const Rect row { 0, 0, 280, 44 };
    const Rect detail { 0, 44, 280, 400 };
    struct Case {
        const char* name;
        std::optional<Rect> title;
        std::vector<Rect> areas;
    };
    for (const auto& c : {
             Case { "name and description", Rect { 16, 44, 233, 90 }, { row, { 0, 0, 280, 134 } } },
             Case { "scrolled half away", Rect { 16, -1, 233, 90 }, { row, { 0, 0, 280, 89 } } },
             Case { "scrolled away", Rect { 16, -60, 233, 90 }, { row } },
             Case { "taller than the detail area", Rect { 16, 44, 233, 600 }, { row, { 0, 0, 280, 444 } } },
             Case { "no title (an activity)", std::nullopt, { row } },
         }) {
        EXPECT_EQ(ContextDetailView::headerBlockAreas(row, c.title, detail), c.areas) << c.name;
    }
}

TEST_F(ContextDetailViewTest, PinsMergesSplitsDeletesAndFlagsThroughTheWindowAfterRecordingTheClick)
{
    addSession(11, 1, "Only", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
    const auto view = makeView(contextOf(1));
    const int before = changeNotices();
    view->pressPin();
    runUntil([&] { return changeNotices() > before; });
    EXPECT_EQ(contextValue("pinned", 1), 1);

    const auto menu = view->moreActionsMenu();
    ASSERT_EQ(menu.size(), 4U);
    item(menu, "arrow.merge").action();
    ASSERT_TRUE(requests.merge->sheet.get().has_value());
    EXPECT_EQ(requests.merge->sheet.get()->sourceID, 1);
    EXPECT_EQ(requests.merge->sheet.get()->targetID, std::nullopt);

    insertActivity(1, 1, 1000, 2000, std::nullopt);
    db->execute("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (11, 1, 'Only', 1000, 2000)");
    item(menu, "arrow.branch").action(); // one session: nothing to split
    runUntil([&] { return requests.split->isUnavailable.get(); });
    EXPECT_FALSE(requests.split->sheet.get().has_value());

    item(menu, "trash").action();
    ASSERT_TRUE(requests.delete_->context.get().has_value());
    EXPECT_EQ(requests.delete_->context.get()->id, 1);

    item(menu, "flag").action();
    settle();
    EXPECT_EQ(view->flagPopover(), FlagPopover::context(1, Anchor::moreButton)); // taken up at once
    EXPECT_EQ(requests.flag->contextID.get(), std::nullopt);

    view->pressClose();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(clicks,
        (std::vector { Control::inspectorPin, Control::inspectorMerge, Control::inspectorSplit, Control::inspectorDelete,
            Control::inspectorFlag, Control::inspectorDismiss }));
}

TEST_F(ContextDetailViewTest, AFlaggedContextsMenuRemovesTheFlagAtOnce)
{
    db->execute("INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) VALUES (1, 'wrong', 1000, '{}')");
    day.contextFlags[1] = "wrong";
    const auto view = makeView(contextOf(1));
    const auto menu = view->moreActionsMenu();
    const int before = changeNotices();
    item(menu, "flag.slash").action();
    runUntil([&] { return changeNotices() > before; });
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_flags"), 0);
    EXPECT_EQ(clicks, std::vector { Control::inspectorUnflag });
    EXPECT_EQ(view->flagPopover(), std::nullopt);
}

TEST_F(ContextDetailViewTest, WithoutRequestsTheActionsRecordTheirClickAndDoNothingMore)
{
    requests = {};
    const auto view = makeView(contextOf(1));
    for (const auto& entry : view->moreActionsMenu()) {
        if (entry.isEnabled)
            entry.action();
    }
    view->setFlagPopover(FlagPopover::context(1, Anchor::contextLine));
    settle();
    // Delete has no disabled state: it records its click all the same.
    EXPECT_EQ(clicks, (std::vector { Control::inspectorMerge, Control::inspectorSplit, Control::inspectorDelete }));
}

// The reactions, in the order they are registered.

TEST_F(ContextDetailViewTest, TheNotesFollowTheSelectionFromTheStart)
{
    insertNote(1, "of one", 1000);
    insertNote(2, "of two", 1000);
    const auto view = makeView(contextOf(1));
    settle();
    EXPECT_EQ(texts(view->notePanel()->notes()), std::vector<std::string> { "of one" });
    view->setInputs(inputs(contextOf(2)));
    settle();
    EXPECT_EQ(texts(view->notePanel()->notes()), std::vector<std::string> { "of two" });
    view->setInputs(inputs(activityOf(3)));
    settle();
    EXPECT_EQ(view->notesModel()->contextID(), std::nullopt);
    EXPECT_TRUE(view->notePanel()->notes().empty());
}

TEST_F(ContextDetailViewTest, AnotherContextForgetsTheHoverAndTakesUpAFlagRequestLeftForIt)
{
    const auto view = makeView(contextOf(1));
    view->sessionEntered(11);
    view->sessionEntered(12);
    view->sessionLeft(11); // B entered before A reported leaving: B stays
    EXPECT_EQ(view->hoveredSession(), 12);
    requests.flag->contextID.set(2); // for another context: it waits
    settle();
    EXPECT_EQ(view->flagPopover(), std::nullopt);
    EXPECT_EQ(requests.flag->contextID.get(), 2);

    view->setInputs(inputs(contextOf(2)));
    EXPECT_EQ(view->hoveredSession(), std::nullopt);
    EXPECT_EQ(requests.flag->contextID.get(), std::nullopt);
    EXPECT_EQ(view->flagPopover(), std::nullopt); // it opens on the next turn, not in this update
    settle();
    EXPECT_EQ(view->flagPopover(), FlagPopover::context(2, Anchor::moreButton));
    EXPECT_TRUE(requests.flag->isPopoverShown.get());
}

TEST_F(ContextDetailViewTest, AFlagRequestWaitingWhenTheInspectorAppearsOpensItsEditor)
{
    requests.flag->contextID.set(1);
    const auto view = makeView(contextOf(1));
    settle();
    EXPECT_EQ(view->flagPopover(), FlagPopover::context(1, Anchor::moreButton));
    EXPECT_TRUE(requests.flag->isPopoverShown.get());

    view->setFlagPopover(std::nullopt);
    EXPECT_FALSE(requests.flag->isPopoverShown.get());
    view->setFlagPopover(FlagPopover::context(1, Anchor::moreButton));
    view->disappear(); // leaving the screen reports the editor closed
    EXPECT_FALSE(requests.flag->isPopoverShown.get());
}

TEST_F(ContextDetailViewTest, AnOpenFlagEditorClosesWhenItsControlLeavesTheScreen)
{
    addSession(11, 1, "Morning", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
    day.contextFlags[1] = "wrong";
    day.sessionFlags[11] = "too long";
    const auto session = FlagPopover::session(11, 1, wall(2026, 3, 11, 9), Anchor::sessionLine);
    const auto button = FlagPopover::session(11, 1, wall(2026, 3, 11, 9), Anchor::sessionButton);
    const auto view = makeView(contextOf(1));

    view->setFlagPopover(session); // its line shows only in the expanded session
    EXPECT_EQ(view->flagPopover(), std::nullopt);
    view->toggleSession(11);
    view->setFlagPopover(session);
    EXPECT_EQ(view->flagPopover(), session);
    view->toggleSession(11); // collapsed
    EXPECT_EQ(view->flagPopover(), std::nullopt);

    view->setFlagPopover(button);
    day.sessions[11].end = wall(2026, 3, 11, 11); // same start: still the same session
    view->setInputs(inputs(contextOf(1)));
    EXPECT_EQ(view->flagPopover(), button);
    day.sessions[11].start = wall(2026, 3, 11, 9, 0, 1);
    view->setInputs(inputs(contextOf(1)));
    EXPECT_EQ(view->flagPopover(), std::nullopt);

    view->setFlagPopover(FlagPopover::context(1, Anchor::contextLine));
    day.contextFlags.erase(1); // removed elsewhere
    view->setInputs(inputs(contextOf(1)));
    EXPECT_EQ(view->flagPopover(), std::nullopt);
    view->setFlagPopover(FlagPopover::context(1, Anchor::moreButton));
    view->setInputs(inputs(contextOf(1)));
    EXPECT_EQ(view->flagPopover(), FlagPopover::context(1, Anchor::moreButton));
    view->setInputs(inputs(contextOf(2)));
    EXPECT_EQ(view->flagPopover(), std::nullopt);
    EXPECT_FALSE(requests.flag->isPopoverShown.get());
}

TEST_F(ContextDetailViewTest, TheNoteFocusStartsAndStopsTheFocusReleaser)
{
    const auto view = makeView(contextOf(1));
    view->notePanel()->setFocus(ContextNoteField::draft);
    EXPECT_TRUE(view->isFocusReleaserStarted());
    center->post("TextFocusReleaserDidRelease", std::string("another window"));
    settle();
    EXPECT_EQ(view->notePanel()->focus(), ContextNoteField::draft);
    center->post("TextFocusReleaserDidRelease", std::string("inspector window"));
    settle();
    EXPECT_EQ(view->notePanel()->focus(), std::nullopt);
    EXPECT_FALSE(view->isFocusReleaserStarted());

    view->notePanel()->setFocus(ContextNoteField::draft);
    view->disappear();
    EXPECT_FALSE(view->isFocusReleaserStarted());
}

TEST_F(ContextDetailViewTest, EditingEndsOnlyWhenTheEditedNoteLeavesTheList)
{
    const auto edited = insertNote(1, "edited", 1000);
    const auto other = insertNote(1, "other", 2000);
    const auto view = makeView(contextOf(1));
    settle();
    view->notePanel()->edit(edited);
    view->notePanel()->setEditText("edited again");
    db->execute("DELETE FROM context_notes WHERE id = " + std::to_string(other));
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(view->notePanel()->editingNote(), edited);
    db->execute("DELETE FROM context_notes WHERE id = " + std::to_string(edited));
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(view->notePanel()->editingNote(), std::nullopt);
    EXPECT_TRUE(view->closeTakesEscape());
}

TEST_F(ContextDetailViewTest, EscapeClosesOnlyWithoutNoteFocusEditingOrFlagEditor)
{
    const auto note = insertNote(1, "note", 1000);
    const auto view = makeView(contextOf(1));
    settle();
    EXPECT_TRUE(view->closeTakesEscape());
    view->notePanel()->setFocus(ContextNoteField::draft);
    EXPECT_FALSE(view->closeTakesEscape());
    view->notePanel()->setFocus(std::nullopt);
    view->notePanel()->edit(note);
    EXPECT_FALSE(view->closeTakesEscape());
    view->notePanel()->endEditing();
    view->setFlagPopover(FlagPopover::context(1, Anchor::moreButton));
    EXPECT_FALSE(view->closeTakesEscape());
    view->setFlagPopover(std::nullopt);
    EXPECT_TRUE(view->closeTakesEscape());
}

TEST_F(ContextDetailViewTest, ASentNoteScrollsToTheNewestNoteAndKeepsTheComposerFocused)
{
    const auto view = makeView(contextOf(1));
    settle();
    view->notePanel()->setDraft("  a new note ");
    view->notePanel()->send();
    EXPECT_EQ(view->notePanel()->draft(), ""); // emptied before the store answers
    runUntil([&] { return view->noteScrollRequest() == 1; });
    settle();
    EXPECT_EQ(texts(view->notePanel()->notes()), std::vector<std::string> { "a new note" });
    EXPECT_EQ(view->noteScrollRequest(), 1);
    EXPECT_EQ(view->notePanel()->focus(), ContextNoteField::draft);
    EXPECT_EQ(kept->texts(1), KeptNoteTexts::Texts {});
}

TEST_F(ContextDetailViewTest, TypedTextComesBackWithItsContext)
{
    const auto note = insertNote(1, "stored text", 1000);
    insertNote(2, "of two", 1000);
    auto view = makeView(contextOf(1));
    settle();
    view->notePanel()->setDraft("half a thought");
    view->notePanel()->edit(note);
    view->notePanel()->setEditText("stored text, changed");

    view->setInputs(inputs(contextOf(2)));
    settle();
    EXPECT_EQ(view->notePanel()->draft(), "");
    EXPECT_EQ(view->notePanel()->editingNote(), std::nullopt);

    for (const char* when : { "selected again", "after the inspector was closed" }) {
        SCOPED_TRACE(when);
        view->setInputs(inputs(contextOf(1)));
        settle();
        EXPECT_EQ(view->notePanel()->draft(), "half a thought");
        EXPECT_EQ(view->notePanel()->editingNote(), note);
        EXPECT_EQ(view->notePanel()->editText(), "stored text, changed");
        view->disappear();
        view = makeView(contextOf(2));
        settle();
        EXPECT_EQ(view->notePanel()->draft(), "");
    }

    // A kept edit whose note another program deleted meanwhile comes into the draft, ahead of what
    // was typed there, with the line that says why.
    db->execute("DELETE FROM context_notes WHERE id = " + std::to_string(note));
    view->setInputs(inputs(contextOf(1)));
    settle();
    EXPECT_EQ(view->notePanel()->draft(), "stored text, changed\n\nhalf a thought");
    EXPECT_EQ(view->notePanel()->draftLine(), NoteDraftLine::noteGone);
    EXPECT_EQ(view->notePanel()->editingNote(), std::nullopt);
    EXPECT_EQ(kept->texts(1),
        (KeptNoteTexts::Texts { "stored text, changed\n\nhalf a thought", NoteDraftLine::noteGone, {} }));
}

// Another program deleted the note before its save came to the store: nothing is stored, the
// text comes into the draft with the line that says why, and the list lets the note go, though
// no notice of a change comes where nothing was written.
TEST_F(ContextDetailViewTest, ASaveOfANoteDeletedElsewhereKeepsItsTextAndLetsTheNoteGo)
{
    const auto note = insertNote(1, "stored text", 1000);
    const auto view = makeView(contextOf(1));
    settle();
    view->notePanel()->edit(note);
    view->notePanel()->setEditText("stored text, changed");
    db->execute("DELETE FROM context_notes WHERE id = " + std::to_string(note));
    view->notePanel()->save();
    runUntil([&] { return view->notePanel()->notes().empty(); });
    EXPECT_EQ(view->notePanel()->draft(), "stored text, changed");
    EXPECT_EQ(view->notePanel()->draftLine(), NoteDraftLine::noteGone);
    EXPECT_EQ(view->notePanel()->editingNote(), std::nullopt);
    EXPECT_EQ(kept->texts(1), (KeptNoteTexts::Texts { "stored text, changed", NoteDraftLine::noteGone, {} }));
}

TEST_F(ContextDetailViewTest, ANoteTheStoreDidNotTakeGoesBackBeforeWhatWasTypedSince)
{
    insertContext({ .id = 3, .name = "Gone soon" });
    addContext(3, "Gone soon");
    const auto view = makeView(contextOf(1));
    settle();
    db->execute("DELETE FROM contexts WHERE id IN (1, 3)"); // the notes find no context
    view->notePanel()->setDraft("first");
    view->notePanel()->send();
    view->notePanel()->setDraft("second"); // typed and sent before the store answered
    view->notePanel()->send();
    view->notePanel()->setDraft("third");
    EXPECT_EQ(view->notePanel()->draftLine(), NoteDraftLine::none);
    // Each refusal goes before the draft; the store's workers may answer the two in either order.
    const auto bothBack = [&] {
        const auto& draft = view->notePanel()->draft();
        return draft.find("first") != std::string::npos && draft.find("second") != std::string::npos;
    };
    runUntil(bothBack);
    const std::string draft = view->notePanel()->draft();
    EXPECT_THAT(draft, testing::AnyOf("second\n\nfirst\n\nthird", "first\n\nsecond\n\nthird"));
    EXPECT_EQ(view->notePanel()->draftLine(), NoteDraftLine::notAdded); // the line under the composer
    EXPECT_EQ(kept->texts(1), (KeptNoteTexts::Texts { draft, NoteDraftLine::notAdded, {} }));

    // Sent, then another context shown: the text goes to the first context's kept draft.
    view->setInputs(inputs(contextOf(3)));
    settle();
    view->notePanel()->setDraft("fourth");
    view->notePanel()->send();
    view->setInputs(inputs(contextOf(2)));
    runUntil([&] { return !kept->texts(3).draft.empty(); });
    settle();
    EXPECT_EQ(view->notePanel()->draft(), "");
    EXPECT_EQ(view->notePanel()->draftLine(), NoteDraftLine::none); // not said in another context
    EXPECT_EQ(kept->texts(3), (KeptNoteTexts::Texts { "fourth", NoteDraftLine::notAdded, {} }));
    view->setInputs(inputs(contextOf(3)));
    settle();
    EXPECT_EQ(view->notePanel()->draft(), "fourth");
    EXPECT_EQ(view->notePanel()->draftLine(), NoteDraftLine::notAdded); // said once it is shown
}

} // namespace
} // namespace quorvel

// What becomes of typed note texts and flag reasons while another program holds the store file
// locked: every order of the user's steps between a save and the store's answer, answered or
// refused. Each case is a window of its own on its own connection to the file, so that the cases
// that must wait out the busy timeout wait it once, side by side.
#include "Quorvel/Inspector/ContextDetailView.hpp"

#include <functional>

#include <gtest/gtest.h>

#include "tests/Quorvel/Inspector/InspectorFixture.hpp"
#include "tests/support/StoreLock.hpp"

namespace quorvel {
namespace {

using Anchor = FlagPopover::Anchor;
using Button = ContextFlagPopover::Button;
using Open = UnsavedNoteEdits::Open;

// A main window's inspector with its kept texts, over a store connection of its own, on a context
// of its own with two notes, A and B.
struct InspectorWindow {
    std::int64_t contextID = 0;
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::shared_ptr<ContextStore> store;
    std::shared_ptr<test::HeldNoteStore> notes;
    std::shared_ptr<KeptNoteTexts> kept = std::make_shared<KeptNoteTexts>();
    std::shared_ptr<KeptFlagReasons> flags = std::make_shared<KeptFlagReasons>();
    std::vector<std::string> failedEdits; // what the window's edit notice was told
    std::shared_ptr<ContextDetailView> view;

    ContextNotePanel& panel() const { return *view->notePanel(); }
};

class BusyStoreTest : public test::InspectorFixture {
protected:
    // Opened before the file is locked, since opening may write.
    std::unique_ptr<InspectorWindow> openWindow()
    {
        auto window = std::make_unique<InspectorWindow>();
        window->contextID = 10 + static_cast<std::int64_t>(windowCount++);
        const std::string name = "Window " + std::to_string(window->contextID);
        insertContext({ .id = window->contextID, .name = name });
        addContext(window->contextID, name);
        window->a = insertNote(window->contextID, "stored A", 1000);
        window->b = insertNote(window->contextID, "stored B", 2000);
        ContextStore::Options options;
        options.notifications = center;
        options.settings = settings;
        window->store = ContextStore::open(
            storeFile, [](const std::string&) -> std::optional<std::string> { return std::nullopt; }, options);
        window->notes = std::make_shared<test::HeldNoteStore>(window->store, context.get_executor());
        showInspector(*window, window->contextID);
        return window;
    }

    // A new inspector of the window on the context, as after the old one was closed.
    void showInspector(InspectorWindow& window, std::int64_t contextID)
    {
        closeInspector(window);
        auto environment = this->environment();
        environment.noteStore = [notes = window.notes]() -> std::shared_ptr<ContextNoteStore> { return notes; };
        environment.actions = MainContextEditActions({
            .store = [store = window.store] { return store; },
            .track = [](UsageEvent) {},
            .executor = context.get_executor(),
            .now = [clock = clock] { return clock->now(); },
            .fail = [failed = &window.failedEdits](ContextEditFailure failure) { failed->push_back(failure.action); },
        });
        environment.keptNoteTexts = window.kept;
        environment.keptFlagReasons = window.flags;
        window.view = ContextDetailView::make(std::move(environment), inputs(contextOf(contextID)));
        views.push_back(window.view);
        models.push_back(window.view->notesModel());
    }

    void closeInspector(InspectorWindow& window)
    {
        if (!window.view)
            return;
        window.view->disappear();
        std::erase(models, window.view->notesModel());
        std::erase(views, window.view);
        window.view.reset();
    }

    std::string storedText(std::int64_t noteID)
    {
        const auto texts = db->query("SELECT text FROM context_notes WHERE id = ?", { noteID },
            [](const SQLiteConnection::Row& row) { return row.string(0); });
        return texts.empty() ? "" : texts.front();
    }

    std::size_t windowCount = 0;
};

// An unsaved text of note A or B, as a row of a table writes it.
struct Unsaved {
    char note = 'A';
    const char* text = "";
    bool refused = false;
    bool asStored = false; // the editor shows the stored text, untouched
    // Open: a refused text joined with the newer stored one; waiting: a newer text was stored.
    bool besideNewer = false;
};

// A's text saved as "A, saved", then some of the user's steps before the store answers.
struct SaveOrder {
    const char* steps;
    bool stored; // the lock is released in time, or held past the busy timeout
    std::function<void(InspectorWindow&)> between;
    // After the answer, with the window's inspector on its context again: the note open in the
    // editor and a refused text waiting beside it, on screen and kept alike.
    std::optional<Unsaved> open;
    std::optional<Unsaved> waiting;
    const char* storedA; // empty: no such note
    const char* draft = ""; // with the line that says A is gone, unless empty
    // Taken once the store has answered and is free again, before the inspector is looked at.
    std::function<void(InspectorWindow&)> after = [](InspectorWindow&) {};
};

TEST_F(BusyStoreTest, NoOrderOfStepsBetweenSaveAndTheStoresAnswerLosesTheTextOrHidesARefusal)
{
    test::StoreLock lock(storeFile);
    const auto steps = [](std::vector<std::function<void(InspectorWindow&)>> all) {
        return [all = std::move(all)](InspectorWindow& window) {
            for (const auto& step : all)
                step(window);
        };
    };
    const auto typeMore = [](InspectorWindow& window) { window.panel().setEditText("A, saved, and more"); };
    const auto typeNew = [](InspectorWindow& window) { window.panel().setEditText("stored A, new words"); };
    const auto escape = [](InspectorWindow& window) { window.panel().endEditing(); };
    const auto editA = [](InspectorWindow& window) { window.panel().edit(window.a); };
    const auto editB = [](InspectorWindow& window) { window.panel().edit(window.b); };
    const auto otherContext = [this](InspectorWindow& window) { window.view->setInputs(inputs(contextOf(2))); };
    const auto otherContextAndClose = [this](InspectorWindow& window) {
        window.view->setInputs(inputs(contextOf(2)));
        closeInspector(window);
    };
    // Saves the note being edited once the store is free and waits for the answer and the list.
    const auto saveWhenFree = [this](InspectorWindow& window) {
        const int answered = window.notes->answered;
        window.panel().save();
        runUntil([&] { return window.notes->answered > answered; });
        settle();
    };
    const char* joined = "A, saved\n\nstored A, new words";
    // Another program deletes the note in the write that holds the store.
    const auto deletedElsewhere
        = [&lock](InspectorWindow& window) { lock.run("DELETE FROM context_notes WHERE id = " + std::to_string(window.a)); };
    const std::vector<SaveOrder> orders {
        // Refused: these wait out the busy timeout together.
        { "more typed", false, typeMore, Unsaved { 'A', "A, saved, and more", true }, {}, "stored A" },
        { "Escape", false, escape, Unsaved { 'A', "A, saved", true }, {}, "stored A" },
        { "Edit on B", false, editB, Unsaved { 'B', "stored B", false, true }, Unsaved { 'A', "A, saved" }, "stored A" },
        { "another context, then the inspector closed", false, otherContextAndClose,
            Unsaved { 'A', "A, saved", true }, {}, "stored A" },
        // The note opened again from its stored text: the refused text comes back into the editor
        // as long as it shows the stored text, and waits beside once something else was typed.
        { "Escape, then Edit", false, steps({ escape, editA }), Unsaved { 'A', "A, saved", true }, {}, "stored A" },
        { "Edit again", false, editA, Unsaved { 'A', "A, saved", true }, {}, "stored A" },
        { "Edit on B, then on A", false, steps({ editB, editA }), Unsaved { 'A', "A, saved", true }, {}, "stored A" },
        { "Escape, Edit and typed anew", false, steps({ escape, editA, typeNew }),
            Unsaved { 'A', "stored A, new words" }, Unsaved { 'A', "A, saved" }, "stored A" },
        // Once the newer text is stored, the refused one never comes back in its place: the next
        // Edit shows both, joined, with their line, which goes once the editor's text is stored;
        // Escape leaves them waiting as before the Edit.
        { "Edit again, typed anew and that saved", false, steps({ editA, typeNew }), {},
            Unsaved { 'A', "A, saved", false, false, true }, "stored A, new words", "", saveWhenFree },
        { "Edit again, typed anew and that saved, then Edit", false, steps({ editA, typeNew }),
            Unsaved { 'A', joined, false, false, true }, {}, "stored A, new words", "", steps({ saveWhenFree, editA }) },
        { "..., then Edit and Save", false, steps({ editA, typeNew }), {}, {}, joined, "",
            steps({ saveWhenFree, editA, saveWhenFree }) },
        { "..., then Edit and Escape", false, steps({ editA, typeNew }), {}, Unsaved { 'A', "A, saved", false, false, true },
            "stored A, new words", "", steps({ saveWhenFree, editA, escape }) },
        // Answered as soon as the lock goes.
        { "more typed", true, typeMore, Unsaved { 'A', "A, saved, and more" }, {}, "A, saved" },
        { "Escape", true, escape, {}, {}, "A, saved" },
        { "Edit on B", true, editB, Unsaved { 'B', "stored B", false, true }, {}, "A, saved" },
        { "another context", true, otherContext, {}, {}, "A, saved" },
        { "Escape, then Edit", true, steps({ escape, editA }), Unsaved { 'A', "A, saved", false, true }, {}, "A, saved" },
        // Nothing is stored for a note that is gone: the text comes into the draft.
        { "the note deleted by another program", true, deletedElsewhere, {}, {}, "", "A, saved" },
    };
    std::vector<std::unique_ptr<InspectorWindow>> windows;
    for (std::size_t index = 0; index < orders.size(); ++index)
        windows.push_back(openWindow());
    settle();

    lock.hold();
    const auto answer = [&](bool stored) {
        const auto each = [&](const std::function<void(const SaveOrder&, InspectorWindow&)>& step) {
            for (std::size_t index = 0; index < orders.size(); ++index)
                if (orders[index].stored == stored)
                    step(orders[index], *windows[index]);
        };
        const auto all = [&](const std::function<bool(InspectorWindow&)>& holds) {
            bool holdsAll = true;
            each([&](const SaveOrder&, InspectorWindow& window) { holdsAll = holdsAll && holds(window); });
            return holdsAll;
        };
        each([](const SaveOrder&, InspectorWindow& window) {
            window.panel().edit(window.a);
            window.panel().setEditText("A, saved");
            window.panel().save();
        });
        // Every save waits on the store before the steps, which may read it, are taken.
        runUntil([&] { return all([](InspectorWindow& window) { return window.notes->writes == 1; }); });
        each([](const SaveOrder& order, InspectorWindow& window) { order.between(window); });
        if (stored)
            lock.release();
        // The refused saves wait out the busy timeout a few at a time, as the store's workers take them.
        runUntil([&] { return all([](InspectorWindow& window) { return window.notes->answered == 1; }); },
            std::chrono::seconds(60));
    };
    answer(false);
    answer(true);
    settle();
    for (std::size_t index = 0; index < orders.size(); ++index)
        orders[index].after(*windows[index]);
    settle();

    for (std::size_t index = 0; index < orders.size(); ++index) {
        const auto& order = orders[index];
        SCOPED_TRACE(std::string(order.steps) + (order.stored ? ", stored" : ", refused"));
        InspectorWindow& window = *windows[index];
        if (!window.view) {
            showInspector(window, window.contextID);
            settle();
        } else if (window.view->selectedContextID() != window.contextID) {
            EXPECT_TRUE(window.panel().edits().empty()); // nothing of it shows in another context
            window.view->setInputs(inputs(contextOf(window.contextID)));
            settle();
        }
        const auto id = [&window](char note) { return note == 'A' ? window.a : window.b; };
        UnsavedNoteEdits shown;
        std::optional<std::string> line; // under note A
        if (order.open) {
            // What the editor keeps to wait again without a save: the text the store refused, or
            // the two it joined.
            const bool keeps = order.open->refused || order.open->besideNewer;
            shown.open = Open { .noteID = id(order.open->note),
                .text = order.open->text,
                .refused = order.open->refused,
                .showsStoredText = order.open->asStored,
                .joined = order.open->besideNewer,
                .kept = keeps ? std::optional<std::string>(order.open->refused ? order.open->text : "A, saved") : std::nullopt,
                .keptNewer = order.open->besideNewer ? std::optional<std::string>(order.storedA) : std::nullopt };
            if (order.open->note == 'A' && order.open->refused)
                line = "noteSaveFailed";
            else if (order.open->note == 'A' && order.open->besideNewer)
                line = "noteSaveJoined";
        }
        if (order.waiting) {
            shown.refused[id(order.waiting->note)] = order.waiting->text;
            if (order.waiting->besideNewer)
                shown.overtaken[id(order.waiting->note)] = order.storedA;
            line = order.waiting->besideNewer ? "noteSaveKeptBeside" : "noteSaveFailed";
        }
        const KeptNoteTexts::Texts texts { order.draft, *order.draft ? NoteDraftLine::noteGone : NoteDraftLine::none, shown };
        EXPECT_EQ(window.panel().edits(), shown);
        EXPECT_EQ(window.panel().draft(), texts.draft);
        EXPECT_EQ(window.panel().draftLine(), texts.draftLine);
        EXPECT_EQ(window.kept->texts(window.contextID), texts);
        EXPECT_EQ(window.panel().failureKey(window.a), line);
        EXPECT_EQ(storedText(window.a), order.storedA);
    }
}

// A reason committed in a flag editor, then some of the user's steps before the store refuses it.
struct FlagOrder {
    const char* steps;
    std::function<FlagPopover(const InspectorWindow&)> popover;
    std::function<void(InspectorWindow&)> between;
    bool opensAgainAtOnce; // else the reason waits for the next editor of that flag
    std::function<void(InspectorWindow&)> back; // where that editor can hang again
    const char* failedEdit; // what the window's edit notice is told
};

TEST_F(BusyStoreTest, AFlagReasonOrANoteTheStoreRefusedComesBackWithItsLineWhereverTheUserWent)
{
    const auto sessionOf = [](const InspectorWindow& window) { return 100 + window.contextID; };
    const auto contextFlag = [](const InspectorWindow& window) { return FlagPopover::context(window.contextID, Anchor::moreButton); };
    const auto sessionLine = [&](const InspectorWindow& window) {
        return FlagPopover::session(sessionOf(window), window.contextID, wall(2026, 3, 11, 9), Anchor::sessionLine);
    };
    const auto nothing = [](InspectorWindow&) {};
    const auto toggleSession = [&](InspectorWindow& window) { window.view->toggleSession(sessionOf(window)); };
    const std::vector<FlagOrder> orders {
        { "nothing", contextFlag, nothing, true, nothing, "flagContext" },
        { "another context", contextFlag,
            [this](InspectorWindow& window) { window.view->setInputs(inputs(contextOf(2))); }, false,
            [this](InspectorWindow& window) { window.view->setInputs(inputs(contextOf(window.contextID))); }, "flagContext" },
        { "the session collapsed", sessionLine, toggleSession, false, toggleSession, "flagSession" },
    };
    std::vector<std::unique_ptr<InspectorWindow>> windows;
    for (std::size_t index = 0; index < orders.size(); ++index) {
        windows.push_back(openWindow());
        InspectorWindow& window = *windows.back();
        addSession(sessionOf(window), window.contextID, "Session", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
        day.sessionFlags[sessionOf(window)] = "reason on record";
        window.view->setInputs(inputs(contextOf(window.contextID)));
        window.view->toggleSession(sessionOf(window));
    }
    const auto sender = openWindow();
    settle();

    test::StoreLock lock(storeFile);
    lock.hold();
    for (std::size_t index = 0; index < orders.size(); ++index) {
        InspectorWindow& window = *windows[index];
        const auto popover = orders[index].popover(window);
        window.view->setFlagPopover(popover);
        auto editor = window.view->flagEditor(popover);
        editor.setDraft("typed while locked");
        editor.press(Button::commit);
        EXPECT_EQ(window.view->flagPopover(), std::nullopt); // closed before the store answers
    }
    sender->panel().setDraft("sent while locked");
    sender->panel().send();
    sender->panel().setDraft("typed since");
    settle(); // every write waits on the store before the steps, which may read it, are taken
    for (std::size_t index = 0; index < orders.size(); ++index)
        orders[index].between(*windows[index]);
    runUntil([&] {
        return std::ranges::all_of(windows, [](const auto& window) { return !window->failedEdits.empty(); })
            && sender->notes->answered == 1;
    });
    settle();

    for (std::size_t index = 0; index < orders.size(); ++index) {
        const auto& order = orders[index];
        SCOPED_TRACE(order.steps);
        InspectorWindow& window = *windows[index];
        const auto popover = order.popover(window);
        EXPECT_EQ(window.failedEdits, std::vector<std::string> { order.failedEdit });
        EXPECT_EQ(window.view->flagPopover() == popover, order.opensAgainAtOnce);
        order.back(window);
        window.view->setFlagPopover(popover);
        auto editor = window.view->flagEditor(popover);
        EXPECT_EQ(editor.draft(), "typed while locked");
        EXPECT_EQ(editor.error(), "The flag could not be saved. Try again.");
        window.view->flagEditorDismissed(popover); // a click elsewhere keeps it for the next editor
        window.view->setFlagPopover(popover);
        window.view->flagEditor(popover).press(Button::cancel); // Cancel lets it go
        window.view->setFlagPopover(popover);
        EXPECT_EQ(window.view->flagEditor(popover).draft(), popover.anchor == Anchor::sessionLine ? "reason on record" : "");
        EXPECT_EQ(window.view->flagEditor(popover).error(), "");
    }

    // The composer: the refused note comes back before what was typed since, with its line.
    EXPECT_EQ(sender->panel().draft(), "sent while locked\n\ntyped since");
    EXPECT_EQ(sender->panel().draftLine(), NoteDraftLine::notAdded);
    EXPECT_EQ(sender->kept->texts(sender->contextID),
        (KeptNoteTexts::Texts { "sent while locked\n\ntyped since", NoteDraftLine::notAdded, {} }));
}

} // namespace
} // namespace quorvel

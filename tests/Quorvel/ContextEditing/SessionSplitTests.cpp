#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/ContextEditing/ContextSplitSheet.hpp"
#include "Quorvel/ContextEditing/SessionSplitForm.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

using Choice = SessionSplitForm::Choice;

const AppCalendar utc { "en_US", "UTC" };
constexpr double day = 86'400;
constexpr double midnight = 1'699'920'000; // 2023-11-14 00:00 UTC, the day of the store's clock

SessionRecord session(std::int64_t id, double start, double end)
{
    return { .id = id, .contextID = 1, .name = "Session " + std::to_string(id), .start = Date(start), .end = Date(end) };
}

std::vector<std::int64_t> ids(const std::vector<SessionRecord>& sessions)
{
    std::vector<std::int64_t> listed;
    for (const auto& listedSession : sessions)
        listed.push_back(listedSession.id);
    return listed;
}

TEST(SessionSplitFormTest, SplitNeedsSomeButNotAllSessionsAndADestination)
{
    const std::vector<SessionRecord> sessions { session(1, midnight, midnight + 60), session(2, midnight + 100, midnight + 160),
        session(3, midnight + 200, midnight + 260) };
    struct Case {
        std::set<std::int64_t> checked;
        std::optional<std::int64_t> restored;
        std::string name;
        bool canSplit;
    };
    const std::vector<Case> cases {
        { {}, std::nullopt, "Name", false },
        { { 1 }, std::nullopt, "Name", true },
        { { 1, 2 }, std::nullopt, " \t\n ", false },
        { { 1, 2, 3 }, std::nullopt, "Name", false },
        { { 1, 2, 3 }, 9, "", false },
        { { 2 }, 9, "", true },
        { { 42 }, std::nullopt, "Name", false }, // an id of no listed session counts for nothing
        { { 1, 2, 3, 42 }, 9, "", false },
    };
    for (const auto& [checked, restored, name, canSplit] : cases) {
        SessionSplitForm form(sessions, { ContextRecord { .id = 9 } }, checked);
        form.setName(name);
        if (restored)
            form.select(Choice::restored(*restored));
        EXPECT_EQ(form.canSplit(), canSplit) << checked.size() << " " << name;
        EXPECT_EQ(form.split().has_value(), canSplit);
        EXPECT_EQ(form.isEveryoneChecked(), form.selectedSessions().size() == 3);
    }

    SessionSplitForm form(sessions, { ContextRecord { .id = 9 } }, { 3, 1, 42 });
    form.setName("  Reading \n");
    const auto split = form.split();
    ASSERT_TRUE(split);
    EXPECT_EQ(ids(split->sessions), (std::vector<std::int64_t> { 1, 3 }));
    EXPECT_EQ(split->destination, SessionSplitDestination(SessionSplit::NewContext { "Reading" }));
    EXPECT_FALSE(form.isEveryoneChecked());
    form.setChecked(2, true);
    EXPECT_TRUE(form.isEveryoneChecked());
}

TEST(SessionSplitFormTest, DaysListTheNewestDayFirstAndEachDayFromItsEarliestSession)
{
    const std::vector<SessionRecord> sessions {
        session(1, midnight - 2 * day + 3600, midnight - 2 * day + 7200),
        session(2, midnight - day + 23.5 * 3600, midnight + 0.5 * 3600), // runs past midnight
        session(3, midnight + 3600, midnight + 7200),
        session(4, midnight + 3600, midnight + 5400),
        session(5, midnight + 9000, midnight + 9600),
    };
    const SessionSplitForm form(sessions, {}, {});
    const auto days = form.days(utc);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].id, Date(midnight));
    EXPECT_EQ(ids(days[0].sessions), (std::vector<std::int64_t> { 3, 4, 5 }));
    EXPECT_EQ(days[1].id, Date(midnight - day));
    EXPECT_EQ(ids(days[1].sessions), (std::vector<std::int64_t> { 2 }));
    EXPECT_EQ(ids(days[2].sessions), (std::vector<std::int64_t> { 1 }));

    const Date now(midnight + 80'000);
    EXPECT_EQ(SessionSplitForm::dayLabel(days[0].id, now, utc, AppLanguage::Resolved::english), "Today");
    EXPECT_EQ(SessionSplitForm::dayLabel(days[1].id, now, utc, AppLanguage::Resolved::english), "11/13");
    EXPECT_EQ(SessionSplitForm::dayLabel(days[0].id, now, utc, AppLanguage::Resolved::korean), "오늘");
}

TEST(SessionSplitFormTest, TheChoiceFollowsClicksArrowsAndTheNameField)
{
    const std::vector<SessionRecord> sessions { session(1, midnight, midnight + 60), session(2, midnight + 100, midnight + 160) };
    SessionSplitForm form(sessions, { ContextRecord { .id = 7 }, ContextRecord { .id = 8 } }, {});
    EXPECT_EQ(form.choices(), (std::vector<Choice> { Choice::newContext(), Choice::restored(7), Choice::restored(8) }));
    EXPECT_EQ(form.choice(), Choice::newContext());

    const std::vector<std::pair<int, Choice>> moves {
        { -1, Choice::newContext() }, // held at the top
        { +1, Choice::restored(7) },
        { +1, Choice::restored(8) },
        { +1, Choice::restored(8) }, // held at the bottom
        { -1, Choice::restored(7) },
    };
    for (const auto& [offset, expected] : moves) {
        form.moveChoice(offset);
        EXPECT_EQ(form.choice(), expected) << offset;
    }

    form.select(Choice::restored(8));
    EXPECT_FALSE(form.isNameFocused());
    form.setName("x"); // typing chooses a new context
    EXPECT_EQ(form.choice(), Choice::newContext());
    form.select(Choice::restored(7));
    form.setNameFocused(true); // so does focusing the field
    EXPECT_EQ(form.choice(), Choice::newContext());
    form.select(Choice::newContext());
    EXPECT_TRUE(form.isNameFocused());

    SessionSplitForm alone(sessions, {}, {});
    alone.moveChoice(+1);
    EXPECT_EQ(alone.choice(), Choice::newContext());
}

class ContextSplitSheetTest : public test::EditingFixture {
protected:
    ContextSplitSheetTest()
    {
        insertContext({ .id = 1, .name = "Report", .createdAt = midnight - 2 * day, .lastActivityAt = midnight + 3000 });
        addSession(10, midnight - 2 * day, midnight - 2 * day + 600); // two days ago
        addSession(11, midnight - day - 600, midnight - day); // ends as yesterday starts
        addSession(12, midnight + 1000, midnight + 3000); // today
        addSession(13, midnight, midnight + 500); // today, begins as yesterday ends
    }

    void TearDown() override { settle(); }

    void settle() { ASSERT_TRUE(test::runMainExecutorUntil([] { return MainExecutor::defaultContext().poll() == 0; })); }

    void addSession(std::int64_t id, double start, double end, std::int64_t contextID = 1)
    {
        db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, ?, 'S', ?, ?)",
            { id, contextID, start, end });
        insertActivity(id * 10, contextID, start, end, id);
    }

    // Opens the request's sheet for context 1 and the sheet model for it, showing `shownDay`.
    std::shared_ptr<ContextSplitSheet> open(double shownDay)
    {
        test::runUntilDone(MainExecutor::defaultContext(), request->open(1, std::nullopt));
        const auto& opened = *request->sheet.get();
        sheet = ContextSplitSheet::make(opened,
            { ContextSplitSheet::splitting(request, MainContextEditActions(services()), opened, { Date(shownDay), utc, now }),
                [this] { request->sheet.set(std::nullopt); }, MainExecutor::get() });
        return sheet;
    }

    void split(const std::set<std::int64_t>& sessions, std::optional<std::int64_t> restoredID, const std::string& name = "")
    {
        for (const auto id : sessions)
            sheet->form().setChecked(id, true);
        sheet->form().setName(name);
        if (restoredID)
            sheet->form().select(Choice::restored(*restoredID));
        sheet->dialog().press(1);
        EXPECT_TRUE(sheet->isSplitting());
        EXPECT_TRUE(sheet->dialog().buttons().at(0).isDisabled); // Cancel waits for the answer
        EXPECT_TRUE(sheet->dialog().buttons().at(1).isBusy);
        ASSERT_TRUE(test::runMainExecutorUntil([this] { return !sheet->isSplitting(); }));
        settle();
    }

    std::shared_ptr<ContextSplitRequest> request = ContextSplitRequest::make([this] { return store; });
    std::shared_ptr<ContextSplitSheet> sheet;
};

TEST_F(ContextSplitSheetTest, ANewContextOfTodaysSessionIsSelectedWhileTodayShows)
{
    open(midnight);
    split({ 12 }, std::nullopt, "Today's part");
    EXPECT_EQ(request->sheet.get(), std::nullopt);
    const auto newID = request->pendingSelection.get();
    ASSERT_TRUE(newID);
    EXPECT_EQ(store->resolvedContext(*newID)->name, "Today's part");
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ContextSplitSheetTest, ARestoredContextIsSelectedOnlyWhenOneOfItsSessionsOverlapsTheShownDay)
{
    struct Case {
        std::int64_t session;
        double shownDay;
        bool selected;
    };
    const std::vector<Case> cases {
        { 10, midnight - 2 * day, true },
        { 11, midnight - day, false }, // it ends exactly as the day starts
        { 11, midnight - 2 * day, true },
        { 13, midnight - day, false }, // it begins exactly as the day ends
        { 10, midnight - day, false },
    };
    std::int64_t restoredID = 100;
    for (const auto& [sessionID, shownDay, selected] : cases) {
        ++restoredID;
        insertContext({ .id = restoredID, .name = "Old", .status = "closed", .mergedInto = 1 });
        request->pendingSelection.set(std::nullopt);
        open(shownDay);
        split({ sessionID }, restoredID);
        EXPECT_EQ(request->sheet.get(), std::nullopt) << sessionID;
        EXPECT_EQ(request->pendingSelection.get(), selected ? std::optional(restoredID) : std::nullopt)
            << sessionID << " " << shownDay;
        // Back into context 1 for the next case.
        ASSERT_EQ(store->merge(restoredID, 1), 1);
    }
}

TEST_F(ContextSplitSheetTest, ASplitThatMovesNothingKeepsTheSheetWithItsErrorAndSelectsNothing)
{
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases {
        { "sessions changed", [this] { db->execute("UPDATE sessions SET start_at = start_at + 1 WHERE id = 12"); } },
        { "writes refused", [this] {
             db->execute("CREATE TRIGGER refuse BEFORE INSERT ON contexts BEGIN SELECT RAISE(ABORT, 'refused'); END");
         } },
    };
    for (const auto& [what, spoil] : cases) {
        open(midnight);
        spoil();
        split({ 12 }, std::nullopt, "Part");
        EXPECT_TRUE(request->sheet.get()) << what;
        EXPECT_EQ(sheet->error(), "The sessions could not be moved. Try again.") << what;
        EXPECT_FALSE(sheet->dialog().buttons().at(1).isDisabled) << what;
        EXPECT_FALSE(sheet->dialog().buttons().at(0).isDisabled) << what;
        EXPECT_EQ(request->pendingSelection.get(), std::nullopt) << what;
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM sessions WHERE context_id = 1"), 4);
    EXPECT_TRUE(events.empty());
    sheet->dialog().press(0);
    EXPECT_EQ(request->sheet.get(), std::nullopt);
}

TEST_F(ContextSplitSheetTest, UnreadableMergedContextsStillOpenTheSheetWithOnlyANewContext)
{
    insertContext({ .id = 2, .name = "Old", .mergedInto = 1 });
    insertContext({ .id = 3 });
    addSession(30, midnight, midnight + 10, 3);
    for (int sessions : { 1, 0 }) {
        request->isUnavailable.set(false);
        db->run("DELETE FROM sessions WHERE context_id = 3 AND ? = 0", { static_cast<std::int64_t>(sessions) });
        test::runUntilDone(MainExecutor::defaultContext(), request->open(3, std::nullopt));
        EXPECT_TRUE(request->isUnavailable.get()) << sessions;
        EXPECT_EQ(request->sheet.get(), std::nullopt);
    }

    db->execute("ALTER TABLE contexts RENAME COLUMN about TO about_text");
    test::runUntilDone(MainExecutor::defaultContext(), request->open(1, std::nullopt));
    ASSERT_TRUE(request->sheet.get());
    EXPECT_EQ(request->sheet.get()->sessions.size(), 4u);
    EXPECT_TRUE(request->sheet.get()->mergedContexts.empty());
}

} // namespace
} // namespace quorvel

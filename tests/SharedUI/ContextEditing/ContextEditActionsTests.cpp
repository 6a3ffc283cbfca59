#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/MainExecutor.hpp"
#include "SharedUI/ContextEditing/ContextCloseButtonLabel.hpp"
#include "SharedUI/ContextEditing/HelperContextEditActions.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

class ContextEditActionsTest : public test::StoreFixture {
protected:
    ContextEditActionsTest()
    {
        insertContext({ .id = 1, .name = "Report" });
        insertContext({ .id = 2, .name = "Mail" });
    }

    template <class T>
    T run(boost::asio::awaitable<T> action)
    {
        return test::runUntilDone(MainExecutor::defaultContext(), std::move(action));
    }

    ContextEditServices services(bool withStore = true)
    {
        return {
            .store = [this, withStore] { return withStore ? store : nullptr; },
            .track = [this](UsageEvent event) { events.push_back(std::move(event)); },
            .executor = MainExecutor::get(),
            .now = [] { return Date(1'700'000'500); },
            .fail = [this](ContextEditFailure failure) { failures.push_back(std::move(failure)); },
        };
    }

    std::optional<std::string> name(std::int64_t id)
    {
        const auto row = store->resolvedContext(id);
        return row ? std::optional(row->name) : std::nullopt;
    }

    // The actions that reported a failure, in order.
    std::vector<std::string> failedActions() const
    {
        std::vector<std::string> names;
        for (const auto& failure : failures)
            names.push_back(failure.action);
        return names;
    }

    std::vector<UsageEvent> events;
    std::vector<ContextEditFailure> failures;
    MainContextEditActions actions { services() };
};

TEST_F(ContextEditActionsTest, ProductivityIsRecordedOnlyWhenItChanged)
{
    run(actions.setContextProductivity(1, ContextProductivity::unproductive, UsageEvent::CorrectionSource::mainWindow));
    run(actions.setContextProductivity(1, ContextProductivity::unproductive, UsageEvent::CorrectionSource::mainWindow));
    EXPECT_EQ(store->resolvedContext(1)->productivity, ContextProductivity::unproductive);
    EXPECT_TRUE(failures.empty()); // "unchanged" is no failure
    EXPECT_EQ(events,
        (std::vector<UsageEvent> { UsageEvent::ProductivityCorrected {
            UsageEvent::Productivity::unproductive, UsageEvent::CorrectionSource::mainWindow } }));
}

TEST_F(ContextEditActionsTest, StartedActionsRunOnTheMainExecutorWithoutAnyoneWaiting)
{
    actions.start(actions.setContextsPinned({ 1, 2 }, true, now));
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return changeNotices() > 0; }));
    EXPECT_EQ(contextValue("pinned", 1), 1);
    EXPECT_EQ(contextValue("pinned", 2), 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(ContextEditActionsTest, ClosingRecordsEachTimeAndReopeningNever)
{
    run(actions.setContextClosed(1, true, now));
    run(actions.setContextClosed(1, true, now)); // already closed: the store call still succeeds
    run(actions.setContextClosed(1, false, now));
    EXPECT_TRUE(store->resolvedContext(1)->isOpen());
    const UsageEvent closed = UsageEvent::ContextClosed { UsageEvent::CloseSource::mainWindow, 1 };
    EXPECT_EQ(events, (std::vector<UsageEvent> { closed, closed }));
}

TEST_F(ContextEditActionsTest, ProjectReassignmentIsRecordedOnlyForARealChange)
{
    const auto first = store->createProject("First", "", "blue", "folder", true);
    const auto second = store->createProject("Second", "", "red", "folder", true);
    using A = UsageEvent::ProjectAssignment;
    using T = UsageEvent::ProjectTarget;
    struct Case {
        std::optional<std::int64_t> before;
        bool byUser;
        std::optional<std::int64_t> after;
        std::optional<UsageEvent::ProjectReassigned> expected;
    };
    const std::vector<Case> cases {
        { first, false, first, std::nullopt },
        { std::nullopt, false, std::nullopt, std::nullopt },
        { first, false, second, UsageEvent::ProjectReassigned { A::automatic, T::project } },
        { first, true, std::nullopt, UsageEvent::ProjectReassigned { A::user, T::none } },
        { std::nullopt, false, second, UsageEvent::ProjectReassigned { A::none, T::project } },
    };
    for (const auto& test : cases) {
        db->run("UPDATE contexts SET project_id = ?, project_set_by_user = ? WHERE id = 1",
            { SQLiteValues::optionalInt64(test.before), SQLiteValues::flag(test.byUser) });
        events.clear();
        run(actions.setContextProject(1, test.after));
        EXPECT_EQ(store->resolvedContext(1)->projectID, test.after);
        const auto expected = test.expected ? std::vector<UsageEvent> { *test.expected } : std::vector<UsageEvent> {};
        EXPECT_EQ(events, expected) << "from " << test.before.value_or(0) << " to " << test.after.value_or(0);
    }

    const auto notices = changeNotices();
    run(actions.setContextProject(99, first)); // unknown: stops after the lookup
    EXPECT_EQ(changeNotices(), notices);
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts WHERE id = 99"), 0);
    EXPECT_TRUE(failures.empty());
}

TEST_F(ContextEditActionsTest, OnlyANewFlagIsRecorded)
{
    const DateInterval day { Date(1'699'990'000), Date(1'700'076'400) };
    EXPECT_TRUE(run(actions.flagContext(1, "wrong app", day)));
    EXPECT_TRUE(run(actions.flagContext(1, "another reason", day)));
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::ContextFlagged { UsageEvent::FlagTarget::context } }));
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_flags WHERE context_id = 1 AND reason = 'another reason' AND "
                    "flagged_at = 1700000500"),
        1);

    run(actions.unflagContext(1));
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_flags"), 0);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(failures.empty()); // a flag that was already there is no failure
}

TEST_F(ContextEditActionsTest, ASessionIsFlaggedOnlyWhileItStillStartsWhereItWasShown)
{
    db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (5, 1, 'S', 1000, 2000)");
    run(actions.flagSession(5, 1, Date(1001), "moved", now)); // the session has changed since
    EXPECT_TRUE(events.empty());
    run(actions.flagSession(5, 1, Date(1000), "moved", now));
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::ContextFlagged { UsageEvent::FlagTarget::session } }));
    run(actions.unflagSession(5));
    EXPECT_EQ(value("SELECT COUNT(*) FROM session_flags"), 0);
    run(actions.flagSession(77, 1, Date(1000), "unknown", now));
    EXPECT_TRUE(failures.empty()); // a moved or unknown session is no failure
}

TEST_F(ContextEditActionsTest, RenameMergeAndDeleteAnswerAndRecordWhatTheStoreDid)
{
    EXPECT_TRUE(run(actions.renameContext(1, "  Quarterly report ")));
    EXPECT_TRUE(run(actions.renameContext(1, " \n "))); // the store keeps the name, yet succeeds
    EXPECT_EQ(name(1), "Quarterly report");

    EXPECT_EQ(run(actions.mergeContext(2, 2)), std::nullopt);
    EXPECT_EQ(run(actions.mergeContext(2, 1)), 1);
    EXPECT_EQ(run(actions.mergeContext(2, 1)), std::nullopt); // already merged

    run(actions.deleteContext(1));
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts"), 0);
    EXPECT_EQ(events,
        (std::vector<UsageEvent> { UsageEvent::contextRenamed, UsageEvent::contextRenamed, UsageEvent::contextMerged,
            UsageEvent::contextDeleted }));
}

TEST_F(ContextEditActionsTest, RenamingAContextThatIsNoLongerThereAnswersFalse)
{
    ASSERT_EQ(run(actions.mergeContext(2, 1)), 1);
    insertContext({ .id = 3, .name = "Gone" });
    run(actions.deleteContext(3));
    events.clear();
    EXPECT_FALSE(run(actions.renameContext(2, "Merged away")));
    EXPECT_FALSE(run(actions.renameContext(3, "Deleted")));
    EXPECT_FALSE(run(actions.renameContext(9, "Unknown")));
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts WHERE name IN ('Merged away', 'Deleted', 'Unknown')"), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(failures.empty()); // the sheet shows its own error; the store did not fail
}

TEST_F(ContextEditActionsTest, SplitRecordsWhereTheSessionsWent)
{
    for (const auto id : { 5, 6 }) {
        db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, 1, 'S', ?, ?)",
            { id, id * 1000, id * 1000 + 500 });
        insertActivity(id * 10, 1, id * 1000, id * 1000 + 500, id);
    }
    auto sessions = store->contextSessions(1);
    ASSERT_EQ(sessions.size(), 2u);
    const std::vector<SessionRecord> moving { sessions[1] };
    const auto created = run(actions.splitSessions(moving, 1, SessionSplit::NewContext { "Side task" }));
    ASSERT_TRUE(created);
    EXPECT_EQ(name(*created), "Side task");
    EXPECT_EQ(run(actions.splitSessions(moving, 1, SessionSplit::NewContext { " " })), std::nullopt);
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::ContextSplit { UsageEvent::SplitTarget::newContext } }));
}

TEST_F(ContextEditActionsTest, WithoutAStoreOrWithAFailingStoreNothingHappensAndNothingIsRecorded)
{
    const MainContextEditActions without { services(false) };
    EXPECT_FALSE(run(without.renameContext(1, "New")));
    EXPECT_EQ(run(without.mergeContext(2, 1)), std::nullopt);
    run(without.setContextClosed(1, true, now));
    run(without.deleteContext(1));
    EXPECT_EQ(name(1), "Report");

    db->execute("DROP TABLE contexts");
    EXPECT_FALSE(run(actions.renameContext(1, "New")));
    EXPECT_EQ(run(actions.mergeContext(2, 1)), std::nullopt);
    run(actions.setContextClosed(1, true, now));
    run(actions.setContextProductivity(1, ContextProductivity::unproductive, UsageEvent::CorrectionSource::mainWindow));
    run(actions.deleteContext(1));
    EXPECT_TRUE(events.empty());
}

TEST_F(ContextEditActionsTest, EveryActionReportsAMissingStoreOrAFailingWriteAndRecordsNothing)
{
    const DateInterval day { Date(1'699'990'000), Date(1'700'076'400) };
    for (const auto id : { 5, 6 }) {
        db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, 1, 'S', ?, ?)",
            { id, id * 1000, id * 1000 + 500 });
        insertActivity(id * 10, 1, id * 1000, id * 1000 + 500, id);
    }
    const auto project = store->createProject("Garden", "", "green", "leaf", true);
    store->flagContext(2, "old", day, now);
    store->flagSession(6, 1, Date(6000), "old", now);
    insertContext({ .id = 3, .name = "Done", .status = "closed" });
    const auto sessions = store->contextSessions(1);

    struct Case {
        std::string action;
        std::function<void(const MainContextEditActions&, const HelperContextEditActions&)> run;
    };
    const std::vector<Case> cases {
        { "setContextProductivity", [&](const auto& main, const auto&) {
             run(main.setContextProductivity(1, ContextProductivity::unproductive, UsageEvent::CorrectionSource::mainWindow));
         } },
        { "setContextsPinned", [&](const auto& main, const auto&) { run(main.setContextsPinned({ 1 }, true, now)); } },
        { "setContextClosed", [&](const auto& main, const auto&) { run(main.setContextClosed(1, true, now)); } },
        { "deleteContext", [&](const auto& main, const auto&) { run(main.deleteContext(1)); } },
        { "setContextProject", [&](const auto& main, const auto&) { run(main.setContextProject(1, project)); } },
        { "flagContext", [&](const auto& main, const auto&) { EXPECT_FALSE(run(main.flagContext(1, "wrong", day))); } },
        { "unflagContext", [&](const auto& main, const auto&) { run(main.unflagContext(2)); } },
        { "flagSession", [&](const auto& main, const auto&) {
             EXPECT_FALSE(run(main.flagSession(5, 1, Date(5000), "wrong", now)));
         } },
        { "unflagSession", [&](const auto& main, const auto&) { run(main.unflagSession(6)); } },
        { "renameContext", [&](const auto& main, const auto&) { EXPECT_FALSE(run(main.renameContext(1, "New"))); } },
        { "mergeContext", [&](const auto& main, const auto&) { EXPECT_EQ(run(main.mergeContext(2, 1)), std::nullopt); } },
        { "splitSessions", [&](const auto& main, const auto&) {
             EXPECT_EQ(run(main.splitSessions({ sessions.at(1) }, 1, SessionSplit::NewContext { "Side" })), std::nullopt);
         } },
        { "closeContexts", [&](const auto&, const auto& helper) {
             run(helper.closeContexts({ 1 }, now, UsageEvent::CloseSource::contextMonitor));
         } },
        { "reopenContexts", [&](const auto&, const auto& helper) { EXPECT_FALSE(run(helper.reopenContexts({ 3 }, now))); } },
    };

    const MainContextEditActions mainWithout { services(false) };
    const HelperContextEditActions helperWithout { services(false) };
    for (const auto& test : cases) {
        failures.clear();
        test.run(mainWithout, helperWithout);
        EXPECT_EQ(failures, (std::vector<ContextEditFailure> { { test.action, std::nullopt } })) << test.action;
    }

    // Every write of the tables the edits change is refused, as a full disk or a broken file would.
    for (const std::string table : { "contexts", "sessions", "context_flags", "session_flags" }) {
        for (const std::string operation : { "INSERT", "UPDATE", "DELETE" })
            db->execute("CREATE TRIGGER refuse_" + operation + "_" + table + " BEFORE " + operation + " ON " + table
                + " BEGIN SELECT RAISE(ABORT, 'writes refused'); END");
    }
    const HelperContextEditActions helper { services() };
    for (const auto& test : cases) {
        failures.clear();
        test.run(actions, helper);
        ASSERT_EQ(failedActions(), (std::vector<std::string> { test.action }));
        EXPECT_NE(failures.front().error.value_or("").find("writes refused"), std::string::npos) << test.action;
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(name(1), "Report");
}

TEST_F(ContextEditActionsTest, TheHelperClosesManyAndCountsTheIdsItWasGiven)
{
    insertContext({ .id = 3, .name = "Mail, earlier", .mergedInto = 2 });
    const HelperContextEditActions helper { services() };
    // A merged id closes the context it was merged into.
    run(helper.closeContexts({ 1, 3, 99 }, now, UsageEvent::CloseSource::nudgeWindow));
    EXPECT_FALSE(store->resolvedContext(1)->isOpen());
    EXPECT_FALSE(store->resolvedContext(2)->isOpen());
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::ContextClosed { UsageEvent::CloseSource::nudgeWindow, 3 } }));

    EXPECT_TRUE(run(helper.reopenContexts({ 1, 2 }, now)));
    EXPECT_TRUE(store->resolvedContext(1)->isOpen());
    EXPECT_EQ(events.size(), 1u);

    const HelperContextEditActions without { services(false) };
    EXPECT_FALSE(run(without.reopenContexts({ 1 }, now)));
    run(without.closeContexts({ 1 }, now, UsageEvent::CloseSource::contextMonitor));
    EXPECT_EQ(events.size(), 1u);
}

TEST(ContextCloseButtonLabelTest, FollowsTheStateAndTheAppLanguage)
{
    using L = AppLanguage::Resolved;
    EXPECT_EQ(contextCloseButtonLabel(false, L::english), (SymbolLabel { "Close", "checkmark" }));
    EXPECT_EQ(contextCloseButtonLabel(true, L::english), (SymbolLabel { "Reopen", "arrow.uturn.backward" }));
    EXPECT_EQ(contextCloseButtonLabel(true, L::korean), (SymbolLabel { "다시 열기", "arrow.uturn.backward" }));
}

} // namespace
} // namespace quorvel

#include "Quorvel/Inspector/ContextDetailView.hpp"

#include <gtest/gtest.h>

#include "Quorvel/Inspector/OpenSiteAddress.hpp"
#include "tests/Quorvel/Inspector/InspectorFixture.hpp"

namespace quorvel {
namespace {

using Control = UsageEvent::Control;
using Anchor = FlagPopover::Anchor;
using Section = ContextDetailView::Section;
using Button = ContextFlagPopover::Button;

class InspectorSectionsTest : public test::InspectorFixture {
protected:
    InspectorSectionsTest()
    {
        day.apps[1] = AppRecord { .bundleID = "org.example.Editor", .name = "Editor" };
        day.hosts[2] = HostRecord { .name = "example.com" };
    }

    std::vector<std::string> flagReasons(const std::string& table)
    {
        return db->query("SELECT reason FROM " + table, {}, [](const SQLiteConnection::Row& row) { return row.string(0); });
    }

    static Date later(Date date, double seconds) { return Date(date.secondsSince1970() + seconds); }
    static AppSiteUsage::Entry entry(AppSiteUsage::Item item, double seconds) { return { item, seconds, Date(0) }; }
};

TEST_F(InspectorSectionsTest, AContextShowsTheFixedSectionsAndEachOtherOnlyWithSomethingInIt)
{
    const auto view = makeView(contextOf(1));
    const std::vector bare { Section::title, Section::status, Section::timeSummary, Section::productivity,
        Section::project, Section::notes, Section::noteEnd };
    EXPECT_EQ(view->contextSections(*view->selectedContext()), bare);

    day.contexts[1].latest = " "; // blanks count as a latest step
    day.contextFlags[1] = "";
    addSession(11, 1, "Morning", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
    contextUsage[1] = { entry(AppSiteUsage::Item::app(1), 60) };
    view->setInputs(inputs(contextOf(1)));
    EXPECT_EQ(view->contextSections(*view->selectedContext()),
        (std::vector { Section::title, Section::status, Section::timeSummary, Section::flagLine, Section::productivity,
            Section::project, Section::latest, Section::sessions, Section::appsSites, Section::notes, Section::noteEnd }));
}

TEST_F(InspectorSectionsTest, TheTimeSummaryRoundsToMinutesWithProvisionalTimeAndDatesAnEarlierStart)
{
    struct Case {
        double recordedSeconds;
        double provisional;
        std::string spent;
    };
    for (const auto& test : { Case { 20, 0, "0 min recorded" }, Case { 30, 0, "1 min recorded" },
             Case { 20, 10, "1 min recorded" } }) {
        day.activities.clear();
        addActivity(7, 1, std::nullopt, wall(2026, 3, 11, 10), wall(2026, 3, 11, 11));
        recorded = { DateInterval { wall(2026, 3, 11, 10), later(wall(2026, 3, 11, 10), test.recordedSeconds) } };
        provisionalSeconds = { { 1, test.provisional } };
        const auto view = makeView(contextOf(1));
        EXPECT_EQ(view->timeSummary(*view->selectedContext()), "Started 09:00 · " + test.spent) << test.recordedSeconds;
    }
    day.contexts[1].createdAt = wall(2026, 3, 10, 22); // yesterday, before today's first activity
    const auto view = makeView(contextOf(1));
    EXPECT_EQ(view->timeSummary(*view->selectedContext()), "Started 3/10 22:00 · 1 min recorded");
}

TEST_F(InspectorSectionsTest, TheStatusButtonClosesAnOpenContextAndReopensAClosedOne)
{
    const auto view = makeView(contextOf(1));
    EXPECT_EQ(view->statusButton(*view->selectedContext()), (ContextDetailView::StatusButton { "Close", "checkmark", true }));
    view->pressStatus(*view->selectedContext());
    runUntil([&] { return store->context(1)->status == ContextStatus::closed; });

    day.contexts[1].status = ContextStatus::closed;
    view->setInputs(inputs(contextOf(1)));
    EXPECT_EQ(view->statusButton(*view->selectedContext()),
        (ContextDetailView::StatusButton { "Reopen", "arrow.uturn.backward", false }));
    view->pressStatus(*view->selectedContext());
    runUntil([&] { return store->context(1)->status == ContextStatus::open; });

    view->pressRename(*view->selectedContext());
    EXPECT_EQ(requests.rename->target.get(), (ContextRenameRequest::Target { 1, "Writing" }));
    EXPECT_EQ(clicks, (std::vector { Control::inspectorCloseContext, Control::inspectorReopenContext, Control::inspectorRename }));
}

TEST(FlagPopoverTest, APopoverMatchesOnlyTheSameSubjectAtTheSameControl)
{
    const Date start(1000);
    const Date later(1001);
    struct Case {
        FlagPopover a;
        FlagPopover b;
        bool equal;
    };
    for (const auto& test : {
             Case { FlagPopover::context(7, Anchor::moreButton), FlagPopover::context(7, Anchor::moreButton), true },
             Case { FlagPopover::context(7, Anchor::moreButton), FlagPopover::context(7, Anchor::contextLine), false },
             Case { FlagPopover::session(5, 1, start, Anchor::sessionButton),
                 FlagPopover::session(5, 1, later, Anchor::sessionButton), false },
             Case { FlagPopover::context(5, Anchor::sessionButton), FlagPopover::session(5, 5, start, Anchor::sessionButton),
                 false },
         }) {
        EXPECT_EQ(test.a == test.b, test.equal);
    }
}

TEST_F(InspectorSectionsTest, TheFlagEditorClosesBeforeItWritesAndCancelWritesNothing)
{
    const auto view = makeView(contextOf(1));
    const auto line = FlagPopover::context(1, Anchor::moreButton);
    view->setFlagPopover(line);
    auto editor = view->flagEditor(line);
    EXPECT_EQ(editor.draft(), "");
    EXPECT_FALSE(editor.isEditing());
    editor.press(Button::cancel);
    EXPECT_EQ(view->flagPopover(), std::nullopt);
    settle();
    EXPECT_TRUE(flagReasons("context_flags").empty());

    view->setFlagPopover(line);
    editor = view->flagEditor(line);
    editor.setDraft("wrong app");
    editor.press(Button::commit);
    EXPECT_EQ(view->flagPopover(), std::nullopt); // before the store was written
    EXPECT_TRUE(flagReasons("context_flags").empty());
    runUntil([&] { return !flagReasons("context_flags").empty(); });

    day.contextFlags[1] = "wrong app";
    view->setInputs(inputs(contextOf(1)));
    view->editContextFlag(1);
    const auto atLine = FlagPopover::context(1, Anchor::contextLine);
    EXPECT_EQ(view->flagPopover(), atLine);
    editor = view->flagEditor(atLine);
    EXPECT_EQ(editor.draft(), "wrong app");
    EXPECT_TRUE(editor.isEditing());
    editor.press(Button::remove);
    EXPECT_EQ(view->flagPopover(), std::nullopt);
    runUntil([&] { return flagReasons("context_flags").empty(); });
    EXPECT_EQ(clicks, (std::vector { Control::inspectorFlagEdit, Control::inspectorUnflag }));
}

TEST_F(InspectorSectionsTest, ASessionRowShowsItsFlagButtonWhileFlaggedHoveredOrCarryingItsEditor)
{
    addSession(11, 1, "Morning", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
    addSession(12, 1, "Noon", wall(2026, 3, 11, 12), wall(2026, 3, 11, 13));
    day.sessionFlags[12] = "too long";
    const auto view = makeView(contextOf(1));
    const auto& morning = day.sessions[11];
    EXPECT_FALSE(view->sessionRow(morning).isFlagButtonVisible);
    const auto flagged = view->sessionRow(day.sessions[12]);
    EXPECT_TRUE(flagged.isFlagButtonVisible);
    EXPECT_EQ(flagged.flagSymbol, "flag.fill");
    EXPECT_EQ(flagged.flagHelp, "Edit the reason");

    view->sessionEntered(11);
    view->sessionEntered(12); // entered before the first row reported leaving
    view->sessionLeft(11);
    EXPECT_EQ(view->hoveredSession(), 12);
    EXPECT_FALSE(view->sessionRow(morning).isFlagButtonVisible);
    view->sessionEntered(11);
    view->pressSessionFlag(morning);
    view->sessionLeft(11);
    EXPECT_TRUE(view->sessionRow(morning).isFlagButtonVisible); // its editor is open
    EXPECT_EQ(view->flagPopover(), view->sessionRow(morning).buttonPopover);

    view->pressSessionToggle(12);
    view->editSessionFlag(day.sessions[12]);
    EXPECT_EQ(view->flagPopover(), view->sessionRow(day.sessions[12]).linePopover);
    view->pressSessionToggle(12); // collapsing takes the line away
    EXPECT_EQ(view->flagPopover(), std::nullopt);
    EXPECT_EQ(clicks, (std::vector { Control::inspectorSessionFlag, Control::inspectorSessionToggle,
                          Control::inspectorFlagEdit, Control::inspectorSessionToggle }));
}

TEST_F(InspectorSectionsTest, AnExpandedSessionShowsItsRoundedTimeItsActivitiesAndItsOwnList)
{
    struct Case {
        double seconds;
        std::string recorded;
    };
    addSession(11, 1, "Morning", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
    for (const auto& test : { Case { 29, "0 min recorded" }, Case { 30, "1 min recorded" } }) {
        day.activities.clear();
        addActivity(7, 1, 11, wall(2026, 3, 11, 9, 5), wall(2026, 3, 11, 9, 30), "Drafting");
        recorded = { DateInterval { wall(2026, 3, 11, 9, 5), later(wall(2026, 3, 11, 9, 5), test.seconds) } };
        const auto row = makeView(contextOf(1))->sessionRow(day.sessions[11]);
        EXPECT_EQ(row.recordedTime, test.recorded);
        EXPECT_EQ(row.timeSpan, "09:00–10:00");
        EXPECT_EQ(row.activities, (std::vector { ContextDetailView::SessionRow::ActivityLine { 7, "09:05", "Drafting" } }));
    }
    addSession(13, 2, "Empty", wall(2026, 3, 11, 14), wall(2026, 3, 11, 15));
    const auto empty = makeView(contextOf(2))->sessionRow(day.sessions[13]);
    EXPECT_EQ(empty.recordedTime, "0 min recorded");
    EXPECT_TRUE(empty.activities.empty());
    EXPECT_TRUE(empty.usage.empty());
}

TEST_F(InspectorSectionsTest, SplittingASessionRecordsTheClickEvenWithoutARequest)
{
    addSession(11, 1, "Morning", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
    const auto view = makeView(contextOf(1));
    view->splitSession(day.sessions[11]); // the store holds no second session of context 1
    runUntil([&] { return requests.split->isUnavailable.get(); });
    EXPECT_FALSE(requests.split->sheet.get().has_value());

    requests.split.reset();
    const auto alone = makeView(contextOf(1));
    alone->splitSession(day.sessions[11]);
    EXPECT_EQ(clicks, (std::vector { Control::inspectorSessionSplit, Control::inspectorSessionSplit }));
}

TEST_F(InspectorSectionsTest, AUsageListShowsItsTopEntryAndTogglesTheOthersOnItsOwn)
{
    addSession(11, 1, "Morning", wall(2026, 3, 11, 9), wall(2026, 3, 11, 10));
    contextUsage[1] = { entry(AppSiteUsage::Item::app(1), 59.9) };
    sessionUsage[11] = { entry(AppSiteUsage::Item::host(2), 60), entry(AppSiteUsage::Item::app(1), 30) };
    const auto view = makeView(contextOf(1));
    const auto contextList = ContextDetailView::UsageListID::context(1);
    const auto sessionList = ContextDetailView::UsageListID::session(11);

    const auto single = view->usageList(contextList, contextUsage[1]);
    EXPECT_EQ(single.heading, "Apps & Sites");
    EXPECT_EQ(single.rows, (std::vector { ContextDetailView::UsageRow { AppSiteUsage::Item::app(1), "Editor", "Under 1 min", std::nullopt } }));
    EXPECT_EQ(single.toggleText, std::nullopt);

    auto list = view->usageList(sessionList, sessionUsage[11]);
    EXPECT_EQ(list.toggleText, "1 more");
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0], (ContextDetailView::UsageRow { AppSiteUsage::Item::host(2), "example.com", "1 min", "https://example.com" }));

    view->pressUsageToggle(sessionList);
    list = view->usageList(sessionList, sessionUsage[11]);
    EXPECT_TRUE(list.isExpanded);
    EXPECT_EQ(list.toggleText, "1 more");
    EXPECT_EQ(list.rows.size(), 2u);
    EXPECT_FALSE(view->usageList(contextList, contextUsage[1]).isExpanded);
    EXPECT_FALSE(view->usageList(ContextDetailView::UsageListID::session(1), sessionUsage[11]).isExpanded);

    view->openSite(*list.rows[0].siteAddress);
    EXPECT_EQ(clicks, (std::vector { Control::inspectorAppSiteToggle, Control::inspectorOpenSite }));
}

TEST(OpenSiteAddressTest, OnlyAPlainHostNameBecomesAnAddress)
{
    struct Case {
        std::string name;
        std::optional<std::string> address;
    };
    for (const auto& test : {
             Case { "example.com", "https://example.com" },
             Case { "bücher.example", "https://bücher.example" },
             Case { "localhost", "https://localhost" },
             Case { "bank.example@evil.example", std::nullopt },
             Case { "evil.example/login", std::nullopt },
             Case { "a.example:8080", std::nullopt },
             Case { "a.example?x", std::nullopt },
             Case { "a.example#x", std::nullopt },
             Case { "a..example", std::nullopt },
             Case { "-a.example", std::nullopt },
             Case { "a example", std::nullopt },
             Case { "", std::nullopt },
         }) {
        EXPECT_EQ(openSiteAddress(test.name), test.address) << test.name;
    }
}

} // namespace
} // namespace quorvel

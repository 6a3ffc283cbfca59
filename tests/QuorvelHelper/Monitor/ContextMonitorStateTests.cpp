#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppSupport/CoalescedWork.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "QuorvelHelper/Monitor/ClosedContextList.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorState.hpp"
#include "SharedUI/Contexts/ContextSpentTimes.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Ids = std::set<std::int64_t>;
using SectionKind = ContextMonitorState::Section::Kind;
using Item = ContextMonitorMenu::Item;
using testing::ElementsAre;
using testing::IsEmpty;

// The monitor's state over a store file with the helper's real watcher, closed list and spent
// times. Open contexts are active a minute ago (no auto-close is due), closed ones long before.
class ContextMonitorStateTest : public test::StoreFixture {
protected:
    ContextMonitorStateTest() { now = Date(1'700'049'600); }

    void open(std::int64_t id, std::string productivity = "productive", bool pinned = false)
    {
        insertContext({ .id = id, .productivity = std::move(productivity), .name = "Open " + std::to_string(id),
            .lastActivityAt = now.secondsSince1970() - 60 + static_cast<double>(id), .pinned = pinned });
    }
    void closed(std::int64_t id)
    {
        insertContext({ .id = id, .name = "Closed " + std::to_string(id), .status = "closed",
            .lastActivityAt = 1'700'000'000.0 + static_cast<double>(id) });
    }

    // Makes the state (withStore false: its edits find no store) and waits for the first loads.
    void show(bool editsHaveStore = true)
    {
        state = ContextMonitorState::make({ watcher, closedList, spentTimes, {}, settings, center,
            { .store = [this, editsHaveStore] { return editsHaveStore ? store : nullptr; },
                .track = [this](UsageEvent event) { events.push_back(std::move(event)); },
                .executor = MainExecutor::get(),
                .now = [this] { return now; },
                .fail = [this](ContextEditFailure) { ++failures; } } });
        reloadWatcher();
        settleClosedList();
    }
    void reloadWatcher()
    {
        watcher->requestRefresh();
        ASSERT_TRUE(test::runMainExecutorUntil([this] { return !watcher->isReloading(); }));
    }
    void settleClosedList()
    {
        ASSERT_TRUE(test::runMainExecutorUntil([this] { return !closedList->refresher().isRunning(); }));
    }
    void expandClosed()
    {
        state->toggleClosedGroup();
        settleClosedList();
    }
    std::string status(std::int64_t id)
    {
        return *value("SELECT status = 'open' FROM contexts WHERE id = " + std::to_string(id)) ? "open" : "closed";
    }
    std::vector<SectionKind> kinds() const
    {
        std::vector<SectionKind> result;
        for (const auto& section : state->sections())
            result.push_back(section.kind);
        return result;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(Date(1'700'049'600));
    std::shared_ptr<OpenContextWatcher> watcher = OpenContextWatcher::make(
        { store, center, settings, clock, [] { return AppCalendar("en_US", "UTC"); }, {} }, MainExecutor::get());
    std::shared_ptr<ClosedContextList> closedList = ClosedContextList::make(store, MainExecutor::get());
    std::shared_ptr<ContextSpentTimes> spentTimes = ContextSpentTimes::make(store, MainExecutor::get());
    std::shared_ptr<ContextMonitorState> state;
    std::vector<UsageEvent> events;
    int failures = 0;
};

TEST_F(ContextMonitorStateTest, SectionsAppearOnlyWithRowsAndACollapsedGroupKeepsItsCount)
{
    show();
    EXPECT_THAT(kinds(), IsEmpty());

    open(1, "unproductive");
    open(2, "unproductive");
    reloadWatcher();
    EXPECT_THAT(kinds(), ElementsAre(SectionKind::unproductive)); // no productive header with 0

    closed(9);
    center->post(Notification { ContextStore::didChangeNotification });
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return closedList->hasAny(); }));
    state->toggleGroup(ContextProductivity::unproductive);
    const auto sections = state->sections();
    ASSERT_THAT(kinds(), ElementsAre(SectionKind::unproductive, SectionKind::closed));
    EXPECT_TRUE(sections[0].isCollapsed);
    EXPECT_EQ(sections[0].count, 2u);
    EXPECT_THAT(sections[0].rows, IsEmpty());
    EXPECT_TRUE(sections[1].isCollapsed); // the closed group starts collapsed
    EXPECT_TRUE(settings->boolean(ContextSettings::Keys::monitorUnproductiveCollapsed));
}

TEST_F(ContextMonitorStateTest, SelectionFollowsWhatIsShown)
{
    open(1);
    open(2);
    open(3, "unproductive");
    closed(8);
    show();
    expandClosed();

    // Collapsing a group deselects its rows; expanding it again brings nothing back.
    state->setSelection({ 1, 3, 8 });
    state->toggleGroup(ContextProductivity::productive);
    EXPECT_EQ(state->selection(), (Ids { 3, 8 }));
    state->toggleGroup(ContextProductivity::productive);
    EXPECT_EQ(state->selection(), (Ids { 3, 8 }));
    EXPECT_EQ(state->detailTarget({ 1, 2 }), std::nullopt); // two rows show nothing
    EXPECT_EQ(state->detailTarget({ 2 }), 2);

    // A context closed elsewhere is deselected even though the closed group now lists it.
    state->setSelection({ 2, 3 });
    db->execute("UPDATE contexts SET status = 'closed' WHERE id = 3");
    reloadWatcher();
    closedList->refresher().request();
    settleClosedList();
    EXPECT_EQ(state->selection(), (Ids { 2 }));
    EXPECT_THAT(state->closedRows().size(), 2u);
}

TEST_F(ContextMonitorStateTest, AReopenedRowStaysSelectedWhicheverListReloadsFirst)
{
    for (const bool watcherFirst : { true, false }) {
        db->execute("DELETE FROM contexts");
        open(1);
        closed(8);
        closedList = ClosedContextList::make(store, MainExecutor::get()); // collapsed again
        show();
        expandClosed();
        state->setSelection({ 8 });
        state->pressCloseKey(); // only a closed row selected: the close key reopens it
        EXPECT_EQ(state->reopening(), (Ids { 8 }));
        ASSERT_TRUE(test::runMainExecutorUntil([this] { return status(8) == "open"; }));
        if (watcherFirst) {
            reloadWatcher();
            EXPECT_EQ(state->selection(), (Ids { 8 })) << watcherFirst;
        }
        closedList->refresher().request();
        settleClosedList();
        EXPECT_EQ(state->selection(), (Ids { 8 })) << watcherFirst; // not yet listed as open: kept
        reloadWatcher();
        EXPECT_EQ(state->selection(), (Ids { 8 })) << watcherFirst;
        EXPECT_THAT(state->reopening(), IsEmpty());
    }
}

TEST_F(ContextMonitorStateTest, AFailedReopenLetsTheRowGo)
{
    closed(8);
    show(false);
    expandClosed();
    state->setSelection({ 8 });
    state->reopenContexts({ 8, 99 });
    EXPECT_EQ(state->reopening(), (Ids { 8 })); // ids that are no closed row are ignored
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return state->reopening().empty(); }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(state->selection(), (Ids { 8 })); // still visible, so still selected
    state->toggleClosedGroup();
    settleClosedList();
    EXPECT_THAT(state->selection(), IsEmpty());
}

TEST_F(ContextMonitorStateTest, AMixedCloseClosesOnlyTheOpenOnesAndClearsTheSelection)
{
    open(1);
    open(2);
    closed(8);
    show();
    expandClosed();
    state->setSelection({ 1, 8 });
    EXPECT_TRUE(state->isCloseKeyEnabled());
    state->pressCloseKey();
    EXPECT_THAT(state->selection(), IsEmpty());
    const UsageEvent closedOne = UsageEvent::ContextClosed { UsageEvent::CloseSource::contextMonitor, 1 };
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return std::ranges::count(events, closedOne) == 1; }));
    EXPECT_EQ(status(1), "closed");
    EXPECT_EQ(status(2), "open");
    EXPECT_EQ(status(8), "closed");
    EXPECT_FALSE(state->isCloseKeyEnabled());
}

TEST_F(ContextMonitorStateTest, PinningFollowsTheSelectedOpenContexts)
{
    open(1, "productive", true);
    open(2, "productive", true);
    open(3);
    closed(8);
    show();
    expandClosed();

    struct Case {
        Ids selection;
        PinAction action;
        std::vector<Item> menu;
    };
    const std::vector<Case> cases {
        { {}, PinAction::unavailable, {} },
        { { 1, 2 }, PinAction::unpin, { Item::pin(PinAction::unpin) } },
        { { 1, 3 }, PinAction::pin, { Item::pin(PinAction::pin) } },
        { { 8 }, PinAction::unavailable, { Item::reopen() } },
        { { 1, 8 }, PinAction::unpin, { Item::pin(PinAction::unpin), Item::reopen() } },
    };
    for (const Case& test : cases) {
        state->setSelection(test.selection);
        EXPECT_EQ(state->selectionPinAction(), test.action) << test.selection.size();
        EXPECT_EQ(state->menuItems(test.selection), test.menu) << test.selection.size();
    }

    state->setSelection({ 1, 3 });
    state->pinSelectedContexts(state->selectionPinAction());
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return contextValue("pinned", 3) == 1; }));
    EXPECT_EQ(events.back(), UsageEvent(UsageEvent::ButtonClicked { UsageEvent::Control::contextMonitorPin }));
}

} // namespace
} // namespace quorvel

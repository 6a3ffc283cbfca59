#include "Quorvel/MainWindow/ContentView.hpp"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "Quorvel/MainWindow/AwayTracker.hpp"
#include "tests/Quorvel/ModelFixture.hpp"

namespace quorvel {
namespace {

using Change = ContentView::Change;

// Today (Wednesday) holds context 1's activity and the open context 2 without any; yesterday
// holds the closed context 3. Context 4 was merged into 1, context 5 into 3.
class ContentViewTest : public test::ModelFixture {
protected:
    ContentViewTest()
    {
        const double recent = noon.adding(-60).secondsSince1970();
        insertContext({ .id = 1, .name = "Today", .createdAt = at(10), .lastActivityAt = recent });
        insertContext({ .id = 2, .name = "Open, idle today", .createdAt = at(9), .lastActivityAt = recent });
        insertContext({ .id = 3,
            .name = "Yesterday",
            .status = "closed",
            .createdAt = at(9, 10),
            .lastActivityAt = at(10, 10),
            .statusChangedAt = at(10, 10) });
        insertContext({ .id = 4, .name = "Merged today", .createdAt = at(8), .lastActivityAt = at(8), .mergedInto = 1 });
        insertContext(
            { .id = 5, .name = "Merged yesterday", .createdAt = at(8, 10), .lastActivityAt = at(8, 10), .mergedInto = 3 });
        insertActivity(101, 1, at(10), at(11));
        insertActivity(103, 3, at(9, 10), at(10, 10));
    }

    double at(int hour, int day = 11) const { return wall(2026, 3, day, hour).secondsSince1970(); }
    Date day(int day) const { return wall(2026, 3, day); }

    std::shared_ptr<ContentView> makeView()
    {
        tracker->start();
        auto made = ContentView::make({ environment(), settings, tracker, [this](UsageEvent event) { events.push_back(event); },
            [this](UsageEvent::Control control) { clicks.push_back(control); }, [this] { ++monitorRequests; } });
        made->listeners().add([this](Change change) { changes.push_back(change); });
        return made;
    }

    void reveal(std::int64_t contextID)
    {
        view->showContext(contextID);
        settle();
    }

    std::shared_ptr<OpenContextTracker> tracker
        = OpenContextTracker::make([this] { return std::shared_ptr<DayReader>(reader); }, center, context.get_executor());
    std::vector<UsageEvent> events;
    std::vector<UsageEvent::Control> clicks;
    int monitorRequests = 0;
    std::vector<Change> changes;
    std::shared_ptr<ContentView> view = makeView();
};

TEST_F(ContentViewTest, AFreshWindowShowsTodayWithNothingSelected)
{
    settle();
    EXPECT_EQ(view->selectedDate(), day(11));
    EXPECT_EQ(view->section(), MainSection::timeline);
    EXPECT_FALSE(view->selection());
    EXPECT_EQ(view->storedInspectorWidth(), 280);
    EXPECT_EQ(view->storedNameColumnWidth(), 280);
    EXPECT_EQ(view->dayContexts().loadedDate(), day(11));
    // Today's layout has a row for the open context without time today.
    std::vector<std::int64_t> rows;
    for (const auto& row : view->currentLayout().rows)
        rows.push_back(row.contextID);
    EXPECT_EQ(rows, (std::vector<std::int64_t> { 1, 2 }));
    EXPECT_FALSE(view->weekAverages().isActive());
}

TEST_F(ContentViewTest, WidthRules)
{
    EXPECT_TRUE(std::isinf(view->maxInspectorWidth())); // nothing measured yet
    view->refitInspector();
    EXPECT_EQ(view->fittedInspectorWidth(), 280);

    view->mainWidthChanged(1000);
    EXPECT_EQ(view->nameColumnLimit(), 400);
    EXPECT_EQ(view->shownNameColumnWidth(), 280);
    EXPECT_EQ(view->maxInspectorWidth(), 700);

    view->mainWidthChanged(660);
    EXPECT_EQ(view->nameColumnLimit(), 240);
    EXPECT_EQ(view->maxInspectorWidth(), 400);

    view->mainWidthChanged(1000);
    view->dayHeaderWidthChanged(500); // a header wider than the name column bounds the inspector
    EXPECT_EQ(view->maxInspectorWidth(), 480);
    view->dayHeaderWidthChanged(0);

    // A name-column resize is clamped on the way in.
    view->resizeNameColumn(100);
    EXPECT_EQ(view->storedNameColumnWidth(), 240);
    EXPECT_EQ(settings->number(ContentView::nameColumnWidthKey), 240);
    view->resizeNameColumn(1000);
    EXPECT_EQ(view->storedNameColumnWidth(), 400);

    // A divider drag: no movement first, then 50 to the left from 300.
    view->dragInspectorDivider(0);
    view->endInspectorDrag();
    EXPECT_EQ(view->storedInspectorWidth(), 280);
    settings->set(ContentView::inspectorWidthKey, SettingsValue(300.0));
    settle();
    EXPECT_EQ(view->fittedInspectorWidth(), 300);
    view->dragInspectorDivider(-20);
    view->dragInspectorDivider(-50);
    EXPECT_EQ(view->storedInspectorWidth(), 350);
    EXPECT_EQ(settings->number(ContentView::inspectorWidthKey), 350);
    view->dragInspectorDivider(900); // far to the right
    EXPECT_EQ(view->storedInspectorWidth(), 200);
    view->endInspectorDrag();
}

TEST_F(ContentViewTest, TheProductiveBudgetFollowsItsSetting)
{
    settle();
    EXPECT_EQ(view->productiveBudget(), ContextSettings::productiveBudgetFallback);
    changes.clear();
    settings->set(ContextSettings::Keys::productiveBudget, SettingsValue(std::int64_t { 7 }));
    settle();
    EXPECT_EQ(view->productiveBudget(), 7);
    EXPECT_EQ(std::ranges::count(changes, Change::budget), 1);
    // One out of range reads as the fallback; another setting's change tells nothing.
    settings->set(ContextSettings::Keys::productiveBudget, SettingsValue(std::int64_t { 11 }));
    settings->set(ContentView::nameColumnWidthKey, SettingsValue(300.0));
    settle();
    EXPECT_EQ(view->productiveBudget(), ContextSettings::productiveBudgetFallback);
    EXPECT_EQ(std::ranges::count(changes, Change::budget), 2);
}

TEST_F(ContentViewTest, SectionSwitchClearsTheSelectionAndReportsStatsOnce)
{
    settle();
    view->setSelection(ContextSelection::context(1));
    view->setSection(MainSection::stats);
    EXPECT_FALSE(view->selection());
    EXPECT_TRUE(view->hasShownStats());
    EXPECT_TRUE(view->weekAverages().isActive());
    EXPECT_STREQ(view->nowTitleKey(), "dayNavigationToday");
    view->setSection(MainSection::stats);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], UsageEvent(UsageEvent::statsViewed));

    settle();
    ASSERT_TRUE(view->statsDay());
    EXPECT_EQ(view->statsDay()->date, day(11));
    EXPECT_EQ(view->statsDay()->weekDays.size(), 7u);

    view->setSelection(ContextSelection::activity(101));
    view->setSection(MainSection::timeline);
    EXPECT_FALSE(view->selection());
    EXPECT_TRUE(view->hasShownStats());
    EXPECT_FALSE(view->weekAverages().isActive());
    EXPECT_STREQ(view->nowTitleKey(), "dayNavigationNow");
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ContentViewTest, DayNavigation)
{
    settle();
    view->setSelection(ContextSelection::context(1));
    view->showNow(); // on today: the selection stays
    EXPECT_EQ(view->selection(), ContextSelection::context(1));
    EXPECT_EQ(view->nowRequest(), 1);

    view->moveDay(-1);
    EXPECT_EQ(view->selectedDate(), day(10));
    EXPECT_FALSE(view->selection()); // cleared by the date change
    EXPECT_EQ(view->nowRequest(), 1);
    settle();
    EXPECT_EQ(view->dayContexts().loadedDate(), day(10));
    EXPECT_TRUE(view->currentLayout().snapshot.contexts.contains(3));

    view->setSelection(ContextSelection::context(3));
    view->showNow();
    EXPECT_EQ(view->selectedDate(), day(11));
    EXPECT_FALSE(view->selection());
    EXPECT_EQ(view->nowRequest(), 2);
}

TEST_F(ContentViewTest, AwayReturnShowsToday)
{
    settle();
    center->post(AwayTracker::didReturnNotification);
    settle();
    EXPECT_EQ(view->followRequest(), 1);
    EXPECT_EQ(view->selectedDate(), day(11));

    view->moveDay(-1);
    settle();
    view->setSelection(ContextSelection::context(3));
    center->post(AwayTracker::didReturnNotification);
    settle();
    EXPECT_EQ(view->selectedDate(), day(11));
    EXPECT_FALSE(view->selection());
    EXPECT_EQ(view->followRequest(), 2);
}

// After a new time zone the window shows a whole day of it, from its midnight: the day its old
// day's noon falls on. A journey over the date line makes it the new zone's today; a small shift
// keeps the past day shown.
TEST_F(ContentViewTest, ANewTimeZoneShowsADayOfItFromItsMidnight)
{
    std::string zone = "America/New_York";
    auto environment = this->environment();
    environment.calendar = [&zone] { return test::WallClock(zone).calendar(); };
    const auto shown = ContentView::make({ environment, settings, tracker, [](UsageEvent) {}, [](UsageEvent::Control) {}, [] {} });
    settle();
    ASSERT_EQ(shown->selectedDate(), day(11));

    zone = "Pacific/Kiritimati"; // 14 hours ahead of UTC: 06:00 on Thursday there
    center->post(SystemTimeChanges::timeZoneDidChangeNotification);
    settle();
    const test::WallClock kiritimati(zone);
    EXPECT_EQ(shown->selectedDate(), kiritimati(2026, 3, 12));
    EXPECT_EQ(shown->dayContexts().loadedDate(), kiritimati(2026, 3, 12));
    EXPECT_TRUE(shown->dayContexts().layout().snapshot.contexts.contains(1)) << "today's context is not on the new today";

    shown->moveDay(-2); // Tuesday the 10th there
    zone = "Pacific/Auckland"; // an hour behind: still the 10th
    center->post(SystemTimeChanges::timeZoneDidChangeNotification);
    settle();
    EXPECT_EQ(shown->selectedDate(), test::WallClock(zone)(2026, 3, 10));
}

TEST_F(ContentViewTest, RevealingContexts)
{
    settle();
    // An open context of today: selected, followed, no closed reveal.
    reveal(1);
    EXPECT_EQ(view->selection(), ContextSelection::context(1));
    EXPECT_EQ(view->followRequest(), 1);
    EXPECT_FALSE(view->closedReveal());

    // A closed context of yesterday, asked for through a context merged into it. The selection
    // goes straight to it with the day: never cleared on the way, which would drop the timetable's
    // reveal of the closed context.
    std::vector<std::optional<ContextSelection>> selections;
    const auto heard = view->listeners().add([&](Change change) {
        if (change == Change::selection)
            selections.push_back(view->selection());
    });
    reveal(5);
    view->listeners().remove(heard);
    EXPECT_EQ(selections, (std::vector { std::optional(ContextSelection::context(3)) }));
    EXPECT_EQ(view->selectedDate(), day(10));
    EXPECT_EQ(view->selection(), ContextSelection::context(3));
    ASSERT_TRUE(view->closedReveal());
    EXPECT_EQ(view->closedReveal()->contextID, 3);
    EXPECT_EQ(view->followRequest(), 2); // by the date change
    EXPECT_FALSE(view->pendingMonitorSelection());

    // The same closed context again, now on its loaded, unchanged day: still selected.
    const auto firstReveal = *view->closedReveal();
    view->setSelection(std::nullopt);
    reveal(3);
    EXPECT_EQ(view->selection(), ContextSelection::context(3));
    EXPECT_NE(view->closedReveal(), firstReveal);
    EXPECT_EQ(view->followRequest(), 3);

    // An id the store does not know selects nothing (no empty inspector), from yesterday too, and
    // leaves the day shown as it is; a selection made before stays.
    for (const auto selected : { std::optional<ContextSelection>(), std::optional(ContextSelection::context(3)) }) {
        view->setSelection(selected);
        const int follows = view->followRequest();
        reveal(99);
        EXPECT_EQ(view->selectedDate(), day(10));
        EXPECT_EQ(view->selection(), selected);
        EXPECT_EQ(view->followRequest(), follows);
        EXPECT_FALSE(view->pendingMonitorSelection());
    }
    view->showNow();
    settle();
    reveal(99);
    EXPECT_EQ(view->selectedDate(), day(11));
    EXPECT_FALSE(view->selection());

    // A store that cannot be read now: a context the shown day holds is still selected there;
    // any other selects nothing.
    reader->failing = true;
    reveal(1);
    EXPECT_EQ(view->selection(), ContextSelection::context(1));
    view->setSelection(std::nullopt);
    reveal(3);
    EXPECT_FALSE(view->selection());
    reader->failing = false;
}

TEST_F(ContentViewTest, ShowingAContextSwitchesToTheTimeline)
{
    settle();
    view->setSection(MainSection::stats);
    reveal(1);
    EXPECT_EQ(view->section(), MainSection::timeline);
    EXPECT_EQ(view->selection(), ContextSelection::context(1));
}

TEST_F(ContentViewTest, ReloadsKeepTheSelectionValid)
{
    settle();
    view->setSelection(ContextSelection::activity(101));
    db->run("DELETE FROM activities WHERE id = 101", {});
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_FALSE(view->selection());

    // A selected context that went into another one on the same day: the survivor is selected.
    insertContext({ .id = 6, .name = "Soon merged", .createdAt = at(9), .lastActivityAt = at(11, 11) });
    insertActivity(106, 6, at(11), at(11) + 600);
    center->post(ContextStore::didChangeNotification);
    settle();
    view->setSelection(ContextSelection::context(6));
    db->run("UPDATE contexts SET merged_into = 2 WHERE id = 6", {});
    db->run("UPDATE activities SET context_id = 2 WHERE id = 106", {});
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(view->selection(), ContextSelection::context(2));

    // One that was deleted: cleared.
    insertContext({ .id = 7, .name = "Gone", .createdAt = at(9), .lastActivityAt = at(11, 11) });
    insertActivity(107, 7, at(11) + 700, at(11) + 800);
    center->post(ContextStore::didChangeNotification);
    settle();
    view->setSelection(ContextSelection::context(7));
    db->run("DELETE FROM activities WHERE id = 107", {});
    db->run("DELETE FROM contexts WHERE id = 7", {});
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_FALSE(view->selection());
}

TEST_F(ContentViewTest, ALoadOfAnotherDayLeavesTheSelection)
{
    settle();
    view->setSelection(ContextSelection::context(42)); // not on the shown day
    view->dayContexts().setDate(day(10)); // the model, not the window, moved on
    settle();
    EXPECT_EQ(view->selection(), ContextSelection::context(42));
}

TEST_F(ContentViewTest, ToolbarButtonsRecordTheirClicks)
{
    view->addContextFromToolbar();
    EXPECT_TRUE(view->isAddingContext());
    view->openContextMonitor();
    EXPECT_EQ(monitorRequests, 1);
    EXPECT_EQ(clicks, (std::vector<UsageEvent::Control> { UsageEvent::Control::contextAdd,
                          UsageEvent::Control::contextMonitorOpen }));
}

} // namespace
} // namespace quorvel

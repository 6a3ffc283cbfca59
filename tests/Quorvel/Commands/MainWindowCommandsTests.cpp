#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Quorvel/Commands/MainMenus.hpp"
#include "Quorvel/Commands/MainWindowCommands.hpp"
#include "Quorvel/Commands/MainWindowRequests.hpp"
#include "tests/Quorvel/ModelFixture.hpp"

namespace quorvel {
namespace {

using SelectionKind = MainWindowCommands::Selection::Kind;

// Today holds the open context 1 (with activity 101) and the closed, pinned context 2.
class MainWindowCommandsTest : public test::ModelFixture {
protected:
    MainWindowCommandsTest()
    {
        insertContext({ .id = 1, .name = "Writing", .createdAt = at(9), .lastActivityAt = noon.adding(-60).secondsSince1970() });
        insertContext({ .id = 2,
            .name = "Reading",
            .status = "closed",
            .createdAt = at(8),
            .lastActivityAt = at(10),
            .statusChangedAt = at(10),
            .pinned = true });
        insertActivity(101, 1, at(10), at(11));
        insertActivity(102, 2, at(8), at(10));
        tracker->start();
        content = ContentView::make({ environment(), settings, tracker, {}, {}, {} });
        requests.attach(content);
        settle();
    }

    double at(int hour) const { return wall(2026, 3, 11, hour).secondsSince1970(); }

    MainWindowCommands commands()
    {
        return MainWindowCommands::make(content, requests,
            { [this](const std::string& app) { return app == installedApp; }, [this] { return recording; }, [] {} });
    }

    MainMenus::Inputs inputs(std::optional<MainWindowCommands> windowCommands)
    {
        MainMenus::Inputs made { std::move(windowCommands), AppLanguage::Resolved::english,
            [this](UsageEvent::Control control) { clicks.push_back(control); },
            MainContextEditActions({ [this] { return store; }, [](UsageEvent) {}, context.get_executor(),
                [this] { return now; } }),
            [this] { return now; } };
        return made;
    }

    static std::vector<std::string> enabledTitles(const std::vector<MenuItem>& items)
    {
        std::vector<std::string> titles;
        for (const auto& item : items)
            if (item.kind != MenuItem::Kind::divider && item.isEnabled)
                titles.push_back(item.title);
        return titles;
    }

    static const MenuItem& titled(const std::vector<MenuItem>& items, const std::string& key)
    {
        const std::string title = localizedString(std::string_view(key), AppLanguage::Resolved::english);
        for (const auto& item : items)
            if (item.title == title)
                return item;
        throw std::runtime_error("no item " + key);
    }

    std::shared_ptr<OpenContextTracker> tracker
        = OpenContextTracker::make([this] { return std::shared_ptr<DayReader>(reader); }, center, context.get_executor());
    std::shared_ptr<ContentView> content;
    MainWindowRequests requests { [this] { return store; } };
    std::string installedApp = "org.example.Editor";
    bool recording = true;
    std::vector<UsageEvent::Control> clicks;
};

TEST_F(MainWindowCommandsTest, TheSelectionAsTheShownDayHoldsIt)
{
    EXPECT_EQ(commands().selection.kind, SelectionKind::none);
    content->setSelection(ContextSelection::activity(101));
    EXPECT_EQ(commands().selection.kind, SelectionKind::activity);
    content->setSelection(ContextSelection::context(2));
    const auto selected = commands().selection;
    ASSERT_EQ(selected.kind, SelectionKind::context);
    EXPECT_EQ(selected.context->record.name, "Reading");
    EXPECT_FALSE(selected.context->isFlagged);
    content->setSelection(ContextSelection::context(77)); // not on the shown day
    EXPECT_EQ(commands().selection.kind, SelectionKind::none);
}

TEST_F(MainWindowCommandsTest, AnyModalStepBlocksEveryCommand)
{
    const std::vector<std::pair<std::string, std::function<void()>>> steps {
        { "editing text", [this] { content->setEditingText(true); } },
        { "adding a context", [this] { content->setAddingContext(true); } },
        { "rename", [this] { requests.rename->target.set(ContextRenameRequest::Target { 1, "Writing" }); } },
        { "merge", [this] { requests.merge->open(1, std::nullopt); } },
        { "split unavailable", [this] { requests.split->isUnavailable.set(true); } },
        { "delete", [this] { requests.delete_->context.set(content->currentLayout().snapshot.contexts.at(1)); } },
        { "new project", [this] { requests.newProject->target.set(NewProjectRequest::Target { 1 }); } },
        { "flag popover", [this] { requests.flag->isPopoverShown.set(true); } },
    };
    for (const auto& [name, open] : steps) {
        SCOPED_TRACE(name);
        MainWindowRequests fresh { [this] { return store; } };
        requests = fresh;
        content->setEditingText(false);
        content->setAddingContext(false);
        EXPECT_FALSE(commands().isBlocked);
        open();
        const auto blocked = commands();
        EXPECT_TRUE(blocked.isBlocked);
        EXPECT_FALSE(blocked.isEnabled(ShortcutAction::today));
        EXPECT_FALSE(blocked.isEnabled(ShortcutAction::newContext));
        EXPECT_TRUE(enabledTitles(MainMenus::viewMenu(inputs(blocked))).empty());
        EXPECT_TRUE(enabledTitles(MainMenus::contextMenu(inputs(blocked))).empty());
    }
}

TEST_F(MainWindowCommandsTest, WhatEachSelectionEnables)
{
    using A = ShortcutAction;
    const std::vector<A> contextActions { A::returnToContext, A::pin, A::copyAll, A::rename, A::flag, A::close,
        A::delete_, A::mergeSearch, A::markProductive, A::flowMode, A::today, A::contextMonitor };
    const auto enabled = [&] {
        const auto made = commands();
        std::vector<A> on;
        for (const A action : contextActions)
            if (made.isEnabled(action))
                on.push_back(action);
        return on;
    };
    EXPECT_EQ(enabled(), (std::vector<A> { A::flowMode, A::today }));
    content->setSelection(ContextSelection::activity(101));
    EXPECT_EQ(enabled(), (std::vector<A> { A::copyAll, A::flowMode, A::today }));
    // The open context: its app is installed but not known to the day (no environment).
    content->setSelection(ContextSelection::context(1));
    EXPECT_EQ(enabled(), (std::vector<A> { A::pin, A::copyAll, A::rename, A::flag, A::close, A::delete_,
                             A::mergeSearch, A::markProductive, A::flowMode, A::today }));
    // The closed context: no pin; without recording, no flow mode.
    recording = false;
    content->setSelection(ContextSelection::context(2));
    EXPECT_EQ(enabled(), (std::vector<A> { A::copyAll, A::rename, A::flag, A::close, A::delete_, A::mergeSearch,
                             A::markProductive, A::today }));
}

TEST_F(MainWindowCommandsTest, MenusWithoutAWindowAreDisabledAndKeepTheirShape)
{
    const auto none = inputs(std::nullopt);
    EXPECT_TRUE(enabledTitles(MainMenus::fileMenu(none)).empty());
    const auto view = MainMenus::viewMenu(none);
    EXPECT_TRUE(enabledTitles(view).empty());
    EXPECT_FALSE(titled(view, "sectionTimeline").isOn);
    EXPECT_FALSE(titled(view, "sectionStats").isOn);
    const auto menu = MainMenus::contextMenu(none);
    EXPECT_EQ(menu.size(), 15u);
    EXPECT_TRUE(enabledTitles(menu).empty());
    EXPECT_EQ(titled(menu, "contextMenuMerge").kind, MenuItem::Kind::button); // the placeholder
    titled(menu, "commandPin").action(); // records its click only
    EXPECT_EQ(clicks, std::vector<UsageEvent::Control> { UsageEvent::Control::commandContextPin });
}

TEST_F(MainWindowCommandsTest, ContextMenuForActivityAndForAClosedPinnedContext)
{
    content->setSelection(ContextSelection::activity(101));
    const std::string copy = localizedString("contextDetailCopyAll", AppLanguage::Resolved::english);
    const std::string flowOff = localizedString("flowModeTurnOn", AppLanguage::Resolved::english);
    EXPECT_EQ(enabledTitles(MainMenus::contextMenu(inputs(commands()))), (std::vector<std::string> { copy, flowOff }));

    content->setSelection(ContextSelection::context(2));
    const auto menu = MainMenus::contextMenu(inputs(commands()));
    EXPECT_FALSE(titled(menu, "commandUnpin").isEnabled);
    EXPECT_TRUE(titled(menu, "contextReopenAction").isEnabled);
    EXPECT_EQ(titled(menu, "contextMenuMerge").kind, MenuItem::Kind::submenu);
}

TEST_F(MainWindowCommandsTest, MergeSubmenuListsAtMostEightOthers)
{
    content->setSelection(ContextSelection::context(1));
    auto made = inputs(commands());
    for (std::int64_t id = 1; id <= 11; ++id)
        made.mergeCandidates.push_back(ContextRecord { .id = id, .name = "Candidate " + std::to_string(id) });
    const auto merge = titled(MainMenus::contextMenu(made), "contextMenuMerge").items;
    ASSERT_EQ(merge.size(), 10u); // eight candidates, a divider and the search
    EXPECT_EQ(merge.front().title, "Candidate 2");
    EXPECT_EQ(merge[7].title, "Candidate 9");
    EXPECT_EQ(merge[8].kind, MenuItem::Kind::divider);
    merge[0].action();
    ASSERT_TRUE(requests.merge->sheet.get());
    EXPECT_EQ(requests.merge->sheet.get()->sourceID, 1);
    EXPECT_EQ(requests.merge->sheet.get()->targetID, 2);

    made.mergeCandidates = { ContextRecord { .id = 1, .name = "Itself" } };
    EXPECT_EQ(titled(MainMenus::contextMenu(made), "contextMenuMerge").items.size(), 1u); // the search alone
}

TEST_F(MainWindowCommandsTest, PendingMergeWaitsForTheSourceToGo)
{
    content->setSelection(ContextSelection::context(2));
    requests.merge->pendingSelection.set(ContextMergeRequest::Selection { 2, 1 });
    center->post(ContextStore::didChangeNotification); // a reload that still holds the source
    settle();
    EXPECT_TRUE(requests.merge->pendingSelection.get());
    EXPECT_EQ(content->selection(), ContextSelection::context(2));

    db->run("UPDATE contexts SET merged_into = 1 WHERE id = 2", {});
    db->run("UPDATE activities SET context_id = 1 WHERE id = 102", {});
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_FALSE(requests.merge->pendingSelection.get());
    EXPECT_EQ(content->selection(), ContextSelection::context(1));
}

TEST_F(MainWindowCommandsTest, PendingSplitSelectsTheNewContextOnceShown)
{
    requests.split->pendingSelection.set(5);
    EXPECT_FALSE(content->selection());
    insertContext({ .id = 5, .name = "Split off", .createdAt = at(9), .lastActivityAt = at(10) });
    insertActivity(105, 5, at(9), at(10));
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(content->selection(), ContextSelection::context(5));
    EXPECT_FALSE(requests.split->pendingSelection.get());

    // A section change drops what is pending.
    requests.split->pendingSelection.set(6);
    content->setSection(MainSection::stats);
    EXPECT_FALSE(requests.split->pendingSelection.get());
}

} // namespace
} // namespace quorvel

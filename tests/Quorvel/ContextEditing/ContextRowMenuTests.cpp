#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/ContextEditing/ContextRowMenu.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Control = UsageEvent::Control;

class ContextRowMenuTest : public test::EditingFixture {
protected:
    ContextRowMenuTest()
    {
        insertContext({ .id = 1, .name = "Report" });
        insertContext({ .id = 2, .name = "Mail" });
        environment.trackClick = [clicked = clicked_](Control control) { clicked->push_back(control); };
    }


    ContextRecord context(std::int64_t id) { return *store->resolvedContext(id); }

    std::vector<MenuItem> menu(const ContextRowMenu::Inputs& inputs) { return ContextRowMenu::items(inputs, environment); }

    static std::vector<std::string> titles(const std::vector<MenuItem>& items)
    {
        std::vector<std::string> shown;
        for (const auto& item : items)
            shown.push_back(item.kind == MenuItem::Kind::divider ? "—" : item.title);
        return shown;
    }

    // Chooses the item and waits until the store has taken what it started.
    void choose(const MenuItem& item)
    {
        const int before = changeNotices();
        item.action();
        ASSERT_TRUE(test::runMainExecutorUntil([&] { return changeNotices() > before; }));
    }

    ContextMenuEnvironment environment {
        .actions = MainContextEditActions(services()),
        .now = [now = now] { return now; },
        .mergeRequest = std::make_shared<ContextMergeRequest>(),
        .newProjectRequest = std::make_shared<NewProjectRequest>(),
        .renameRequest = std::make_shared<ContextRenameRequest>(),
        .flagRequest = std::make_shared<ContextFlagRequest>(),
        .deleteRequest = std::make_shared<ContextDeleteRequest>(),
    };
private:
    std::shared_ptr<std::vector<Control>> clicked_ = std::make_shared<std::vector<Control>>();

protected:
    std::vector<Control>& clicks = *clicked_;
};

TEST_F(ContextRowMenuTest, AnOpenContextHasNineEntriesWithTheUsersShortcutActions)
{
    const auto items = menu({ .context = context(1) });
    EXPECT_EQ(titles(items),
        (std::vector<std::string> {
            "Productivity", "Project", "Merge Into", "Rename…", "Flag…", "—", "Pin", "Close", "Delete" }));
    std::vector<std::optional<ShortcutAction>> shortcuts;
    for (const auto& item : items)
        shortcuts.push_back(item.shortcut);
    EXPECT_EQ(shortcuts,
        (std::vector<std::optional<ShortcutAction>> { std::nullopt, std::nullopt, std::nullopt, ShortcutAction::rename,
            ShortcutAction::flag, std::nullopt, ShortcutAction::pin, ShortcutAction::close, ShortcutAction::delete_ }));
    EXPECT_EQ(items[6].symbol, "pin");
    EXPECT_EQ(items[7].symbol, "checkmark");
    EXPECT_TRUE(items[8].isDestructive);
    EXPECT_EQ(items[8].symbol, "trash");

    EXPECT_TRUE(menu({}).empty()); // a context the day does not hold
}

TEST_F(ContextRowMenuTest, AClosedContextHasNoPinItemAndReopens)
{
    db->run("UPDATE contexts SET status = 'closed' WHERE id = 1");
    const auto items = menu({ .context = context(1) });
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[6].title, "Reopen");
    EXPECT_EQ(items[6].symbol, "arrow.uturn.backward");
    choose(items[6]);
    EXPECT_TRUE(context(1).isOpen());
    EXPECT_EQ(clicks, (std::vector<Control> { Control::contextMenuReopen }));
    EXPECT_TRUE(events.empty()); // reopening records no close
}

TEST_F(ContextRowMenuTest, APinnedContextUnpinsAndAnOpenOneCloses)
{
    db->run("UPDATE contexts SET pinned = 1 WHERE id = 1");
    auto items = menu({ .context = context(1) });
    EXPECT_EQ(items[6].title, "Unpin");
    EXPECT_EQ(items[6].symbol, "pin.slash");
    choose(items[6]);
    EXPECT_FALSE(context(1).isPinned);

    items = menu({ .context = context(1) });
    choose(items[7]);
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return !events.empty(); }));
    EXPECT_FALSE(context(1).isOpen());
    EXPECT_EQ(clicks, (std::vector<Control> { Control::contextMenuPin, Control::contextMenuClose }));
    EXPECT_EQ(events,
        (std::vector<UsageEvent> { UsageEvent::ContextClosed { UsageEvent::CloseSource::mainWindow, 1 } }));
}

TEST_F(ContextRowMenuTest, TheMergeSubmenuOffersTheCandidatesThenTheSearch)
{
    std::vector<ContextRecord> candidates;
    for (std::int64_t id = 10; id < 18; ++id)
        candidates.push_back({ .id = id, .name = "C&" + std::to_string(id) });
    auto merge = menu({ .context = context(1), .candidates = candidates })[2].items;
    ASSERT_EQ(merge.size(), 10u);
    EXPECT_EQ(merge[0].title, "C&10"); // the name as stored
    EXPECT_EQ(merge[8].kind, MenuItem::Kind::divider);
    EXPECT_EQ(merge[9].title, "Search…");
    EXPECT_EQ(merge[9].shortcut, ShortcutAction::mergeSearch);

    merge[1].action();
    EXPECT_EQ(environment.mergeRequest->sheet.get()->sourceID, 1);
    EXPECT_EQ(environment.mergeRequest->sheet.get()->targetID, 11);
    merge[9].action();
    EXPECT_EQ(environment.mergeRequest->sheet.get()->targetID, std::nullopt);
    EXPECT_EQ(clicks, (std::vector<Control> { Control::contextMenuMergeCandidate, Control::contextMenuMergeSearch }));

    EXPECT_EQ(titles(menu({ .context = context(1) })[2].items), (std::vector<std::string> { "Search…" }));
}

TEST_F(ContextRowMenuTest, RenameFlagAndDeleteGoThroughTheWindowsRequestsAndOnlyDeleteStaysOnWithoutThem)
{
    auto items = menu({ .context = context(1) });
    items[3].action();
    EXPECT_EQ(environment.renameRequest->target.get(), (ContextRenameRequest::Target { 1, "Report" }));
    items[4].action();
    EXPECT_EQ(environment.flagRequest->contextID.get(), 1);
    items[8].action();
    EXPECT_EQ(environment.deleteRequest->context.get(), context(1));

    EXPECT_EQ(clicks,
        (std::vector<Control> { Control::contextMenuRename, Control::contextMenuFlag, Control::contextMenuDelete }));

    // A window that cannot show a request's sheet hands in none: its items are off, but for
    // delete, which has no disabled state.
    environment = { .actions = environment.actions, .trackClick = environment.trackClick, .now = environment.now };
    items = menu({ .context = context(2), .candidates = { context(1) } });
    std::vector<bool> enabled;
    for (const std::size_t index : { 3, 4, 8 })
        enabled.push_back(items[index].isEnabled);
    for (const auto& entry : items[2].items)
        enabled.push_back(entry.kind == MenuItem::Kind::divider || entry.isEnabled);
    enabled.push_back(items[1].items.back().isEnabled); // a new project
    EXPECT_EQ(enabled, (std::vector<bool> { false, false, true, false, true, false, false }));
    EXPECT_TRUE(items[0].items[0].isEnabled && items[6].isEnabled && items[7].isEnabled);

    // Chosen all the same (a shortcut that bypasses the state), flag and delete only record their clicks.
    clicks.clear();
    items[4].action();
    items[8].action();
    EXPECT_EQ(clicks, (std::vector<Control> { Control::contextMenuFlag, Control::contextMenuDelete }));
    test::runMainExecutor();
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_flags"), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts"), 2);
}

TEST_F(ContextRowMenuTest, AFlaggedContextLosesItsFlagAtOnce)
{
    db->run("INSERT INTO context_flags (context_id, reason, flagged_at, snapshot) VALUES (1, 'wrong', 1, '{}')");
    const auto items = menu({ .context = context(1), .isFlagged = true });
    EXPECT_EQ(items[4].title, "Remove Flag");
    EXPECT_EQ(items[4].symbol, "flag.slash");
    choose(items[4]);
    EXPECT_EQ(value("SELECT COUNT(*) FROM context_flags"), 0);
    EXPECT_EQ(environment.flagRequest->contextID.get(), std::nullopt);
    EXPECT_EQ(clicks, (std::vector<Control> { Control::contextMenuUnflag }));
}

TEST_F(ContextRowMenuTest, ProductivityAndProjectEntriesShowTheContextsStateAndSetIt)
{
    const auto first = store->createProject("Garden", "", "green", "leaf", true);
    auto items = menu({ .context = context(1), .projects = store->projects() });
    const auto productivity = items[0].items;
    ASSERT_EQ(productivity.size(), 2u);
    EXPECT_TRUE(productivity[0].isOn);
    EXPECT_FALSE(productivity[1].isOn);
    EXPECT_EQ(productivity[1].shortcut, ShortcutAction::markUnproductive);
    choose(productivity[1]);
    EXPECT_EQ(context(1).productivity, ContextProductivity::unproductive);

    auto projects = items[1].items;
    EXPECT_EQ(titles(projects), (std::vector<std::string> { "Garden", "—", "No Project", "—", "New Project…" }));
    EXPECT_EQ(projects[0].symbolColor, ProjectColor::green);
    EXPECT_FALSE(projects[0].isOn || projects[2].isOn); // never chosen: nothing checked
    choose(projects[0]);
    EXPECT_EQ(context(1).projectID, first);
    EXPECT_TRUE(menu({ .context = context(1), .projects = store->projects() })[1].items[0].isOn);
    choose(projects[2]);
    EXPECT_TRUE(menu({ .context = context(1), .projects = store->projects() })[1].items[2].isOn); // the user's "none"
    projects[4].action();
    EXPECT_EQ(environment.newProjectRequest->target.get(), NewProjectRequest::Target { 1 });

    EXPECT_EQ(titles(menu({ .context = context(2) })[1].items),
        (std::vector<std::string> { "No Project", "—", "New Project…" }));
    EXPECT_TRUE(clicks.empty()); // these entries record no click
}

} // namespace
} // namespace quorvel

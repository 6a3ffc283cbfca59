#include <cstdint>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/Projects/ProjectSettingsPage.hpp"
#include "tests/Quorvel/Projects/ProjectsFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

class ProjectSettingsPageTest : public test::ProjectsFixture {
protected:
    std::shared_ptr<ProjectSettingsPage> makePage()
    {
        auto made = ProjectSettingsPage::make({ catalog, services(),
            [this](UsageEvent::Control control) { clicks.push_back(control); }, clock,
            [] { return AppLanguage::Resolved::english; } });
        made->scrollTo = [this](std::int64_t id) { scrolled.push_back(id); };
        return made;
    }

    void setProject(std::int64_t contextID, std::int64_t projectID)
    {
        db->run("UPDATE contexts SET project_id = ?, project_set_by_user = 1 WHERE id = ?", { projectID, contextID });
    }

    // Asks to delete and waits for the confirmation.
    void askToDelete(ProjectSettingsPage& page, std::int64_t projectID)
    {
        page.askToDelete(*catalog->project(projectID));
        ASSERT_TRUE(test::runMainExecutorUntil([&] { return page.deleteConfirmation().has_value(); }));
    }

    bool deleted(UsageEvent::Simple kind) const
    {
        return std::ranges::any_of(events, [kind](const UsageEvent& event) {
            const auto* simple = std::get_if<UsageEvent::Simple>(&event.value());
            return simple && *simple == kind;
        });
    }

    std::vector<std::int64_t> scrolled;
};

TEST_F(ProjectSettingsPageTest, DeletingAsksWithTheCountOfUnmergedContextsAndCancelDeletesNothing)
{
    insertProject(1, "Garden");
    for (std::int64_t id = 1; id <= 5; ++id) {
        insertContext({ .id = id, .mergedInto = id > 3 ? std::optional<std::int64_t>(1) : std::nullopt });
        setProject(id, 1);
    }
    announceChange();
    const auto page = makePage();
    askToDelete(*page, 1);
    EXPECT_EQ(clicks, std::vector { UsageEvent::Control::settingsProjectDelete });
    const auto& confirmation = *page->deleteConfirmation();
    EXPECT_EQ(confirmation.title, "Delete “Garden”?");
    EXPECT_EQ(confirmation.message, "3 contexts belong to this project. They stay, but lose their project.");
    EXPECT_EQ(confirmation.deleteButton, "Delete");

    page->cancelDelete();
    test::runMainExecutor();
    EXPECT_EQ(page->deleteConfirmation(), std::nullopt);
    EXPECT_EQ(value("SELECT COUNT(*) FROM projects"), 1);
    EXPECT_FALSE(deleted(UsageEvent::projectDeleted));
}

TEST_F(ProjectSettingsPageTest, AConfirmedDeleteTakesTheProjectOffItsContextsAndLeavesTheRestAsItWas)
{
    insertProject(1, "Garden");
    insertProject(2, "Desk");
    insertContext({ .id = 1, .name = "Weeding", .pinned = true, .about = "beds" });
    insertContext({ .id = 2, .name = "Taxes" });
    setProject(1, 1);
    setProject(2, 2);
    announceChange();
    const std::string row = "SELECT name || '|' || about || '|' || pinned || '|' || status FROM contexts WHERE id = 1";
    const auto before = db->query(row, {}, [](const SQLiteConnection::Row& found) { return found.string(0); });

    const auto page = makePage();
    askToDelete(*page, 1);
    page->confirmDelete();
    EXPECT_EQ(page->deleteConfirmation(), std::nullopt);
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return deleted(UsageEvent::projectDeleted); }));
    settle();
    EXPECT_EQ(catalogIDs(), std::vector<std::int64_t> { 2 });
    EXPECT_EQ(contextValue("project_id", 1), std::nullopt);
    EXPECT_EQ(contextValue("project_set_by_user", 1), 0);
    EXPECT_EQ(db->query(row, {}, [](const SQLiteConnection::Row& found) { return found.string(0); }), before);
    EXPECT_EQ(contextValue("project_id", 2), 2);
    EXPECT_TRUE(scrolled.empty());
}

TEST_F(ProjectSettingsPageTest, ACountThatCannotBeReadAsksWithoutANumber)
{
    insertProject(1, "Garden");
    announceChange();
    const auto page = makePage();
    db->execute("ALTER TABLE contexts RENAME TO contexts_elsewhere");
    askToDelete(*page, 1);
    EXPECT_EQ(page->deleteConfirmation()->message, "The contexts of this project stay, but lose their project.");
    page->cancelDelete();

    withStore = false;
    askToDelete(*page, 1);
    EXPECT_EQ(page->deleteConfirmation()->message, "The contexts of this project stay, but lose their project.");
    page->confirmDelete(); // without a store nothing happens
    test::runMainExecutor();
    EXPECT_FALSE(deleted(UsageEvent::projectDeleted));
}

TEST_F(ProjectSettingsPageTest, AddingASecondProjectScrollsToItWhileTheFirstRenamesAndReordersDoNot)
{
    const auto page = makePage();
    page->add();
    EXPECT_TRUE(page->isAddingProject());
    auto sheet = page->makeSheet([] {});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->editing(), std::nullopt);
    sheet->setName("Garden");
    sheet->submit();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return catalog->projects().size() == 1; }));
    page->sheetClosed();
    EXPECT_FALSE(page->isAddingProject());
    EXPECT_TRUE(scrolled.empty()); // the first project

    page->add();
    sheet = page->makeSheet([] {});
    sheet->setName("Desk");
    sheet->submit();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return catalog->projects().size() == 2; }));
    ASSERT_EQ(scrolled.size(), 1U);
    EXPECT_EQ(scrolled[0], catalog->projects().back().id);

    page->edit(catalog->projects().front());
    sheet = page->makeSheet([] {});
    EXPECT_EQ(sheet->name(), "Garden");
    sheet->setName("Gardening");
    sheet->submit();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return catalog->projects().front().name == "Gardening"; }));
    catalog->applyOrder({ catalog->projects().back().id });
    settle();
    EXPECT_EQ(scrolled.size(), 1U);
    EXPECT_EQ(clicks, (std::vector { UsageEvent::Control::settingsProjectAdd, UsageEvent::Control::settingsProjectAdd,
                          UsageEvent::Control::settingsProjectEdit }));
}

TEST_F(ProjectSettingsPageTest, ShowsTheDragsDraftWhileThereIsOne)
{
    insertProject(1, "A", "blue", "folder.fill", 0);
    insertProject(2, "B", "blue", "folder.fill", 1);
    announceChange();
    const auto page = makePage();
    auto& reorder = page->reorder();
    reorder.formFrame = { 0, 0, 300, 400 };
    reorder.rowFrames[1] = { 0, 0, 300, 40 };
    reorder.rowFrames[2] = { 0, 40, 300, 40 };
    int changes = 0;
    page->onChange().add([&] { ++changes; });
    reorder.dragging = 1;
    reorder.dragMoved({ 10, 70 }, [](std::optional<std::int64_t>, ProjectReorder::Edge) {});
    EXPECT_EQ(page->projects().front().name, "B");
    EXPECT_EQ(catalog->projects().front().name, "A");
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace quorvel

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "Foundation/MainExecutor.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

class ProjectCatalogTest : public test::StoreFixture {
protected:
    // Lets every load end before the fixture goes: a load holds its catalog, which calls back here.
    void TearDown() override
    {
        ASSERT_TRUE(test::runMainExecutorUntil([this] {
            return MainExecutor::defaultContext().poll() == 0
                && std::ranges::none_of(catalogs, [](const auto& made) { return made->isLoading(); });
        }));
    }

    ContextEditServices services(bool withStore = true)
    {
        return {
            .store = [this, withStore] { return withStore ? store : nullptr; },
            .track = [this](UsageEvent event) { events.push_back(std::move(event)); },
            .executor = MainExecutor::get(),
            .now = [this] { return now; },
        };
    }

    std::shared_ptr<ProjectCatalog> makeCatalog(bool withStore = true)
    {
        auto made = ProjectCatalog::make({ services(withStore), center });
        catalogs.push_back(made);
        made->onChange().add([this] { ++changes; });
        settle(*made);
        return made;
    }

    // Runs the main executor until the catalog's loads have ended.
    static void settle(const ProjectCatalog& catalog)
    {
        ASSERT_TRUE(test::runMainExecutorUntil([&] { return !catalog.isLoading(); }));
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> listed;
        for (const auto& project : catalog->projects())
            listed.push_back(project.name);
        return listed;
    }

    void insertProject(std::int64_t id, const std::string& name, const std::string& color, int sortOrder = 0)
    {
        db->run("INSERT INTO projects (id, name, about, color, icon, created_at, marks_productive, sort_order) "
                "VALUES (?, ?, '', ?, 'folder.fill', 0, 1, ?)",
            { id, name, color, sortOrder });
    }

    // Tells the catalog that the store changed, as the store's own writes do.
    void announceChange()
    {
        center->post(ContextStore::didChangeNotification);
        test::runMainExecutor(); // delivers the notice, which starts a load
        settle(*catalog);
    }

    std::vector<UsageEvent> events;
    int changes = 0;
    std::shared_ptr<ProjectCatalog> catalog;
    std::vector<std::shared_ptr<ProjectCatalog>> catalogs;
};

TEST_F(ProjectCatalogTest, LoadsAtCreationAndAfterEveryStoreChangeTellingOnlyOfRealChanges)
{
    insertProject(1, "Quorvel", "blue");
    catalog = makeCatalog();
    EXPECT_EQ(names(), (std::vector<std::string> { "Quorvel" }));
    EXPECT_EQ(changes, 1);

    announceChange(); // the same list
    EXPECT_EQ(changes, 1);

    insertProject(2, "Garden", "green");
    announceChange();
    EXPECT_EQ(names(), (std::vector<std::string> { "Quorvel", "Garden" }));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(catalog->project(2)->name, "Garden");
    EXPECT_EQ(catalog->project(9), std::nullopt);
    EXPECT_EQ(catalog->project(std::nullopt), std::nullopt);

    db->execute("DROP TABLE projects"); // a failing load keeps the list
    announceChange();
    EXPECT_EQ(names(), (std::vector<std::string> { "Quorvel", "Garden" }));
}

TEST_F(ProjectCatalogTest, ProposesTheFirstUnusedColourAndCountsUnknownNamesAsBlue)
{
    const std::vector<std::string> all { "red", "orange", "yellow", "green", "mint", "teal", "cyan", "blue", "indigo",
        "purple", "pink", "brown" };
    struct Case {
        std::vector<std::string> colors;
        ProjectColor expected;
    };
    std::vector<std::string> thirteen = all;
    thirteen.push_back("red");
    const std::vector<Case> cases {
        { {}, ProjectColor::red },
        { { "red", "red", "orange" }, ProjectColor::yellow },
        { { "red", "magenta", "orange", "yellow", "green", "mint", "teal", "cyan" }, ProjectColor::indigo },
        { all, ProjectColor::red },
        { thirteen, ProjectColor::orange },
    };
    catalog = makeCatalog();
    for (const auto& test : cases) {
        db->execute("DELETE FROM projects");
        for (std::size_t i = 0; i < test.colors.size(); ++i)
            insertProject(static_cast<std::int64_t>(i + 1), "P" + std::to_string(i), test.colors[i]);
        announceChange();
        EXPECT_EQ(catalog->nextColor(), test.expected) << test.colors.size() << " projects";
    }
}

TEST_F(ProjectCatalogTest, SavesNewAndChangedProjectsAndReportsADuplicateName)
{
    catalog = makeCatalog();
    const auto save = [](std::shared_ptr<ProjectCatalog> on, ProjectDraft draft, std::int64_t id, bool isNew) {
        // The result has no empty value, which the runner needs: it comes back in an optional.
        const auto body = [&]() -> boost::asio::awaitable<std::optional<ProjectSaveResult>> {
            co_return co_await on->saveProject(draft, id, isNew);
        };
        return *test::runUntilDone(MainExecutor::defaultContext(), body());
    };
    const ProjectDraft draft { .name = "Garden", .about = "  beds and paths \n", .color = ProjectColor::green, .icon = "leaf" };
    const auto created = save(catalog, draft, 0, true);
    ASSERT_EQ(created.kind(), ProjectSaveResult::Kind::saved);
    EXPECT_EQ(store->projects().at(0).about, "beds and paths");
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::projectCreated }));

    ProjectDraft upper = draft;
    upper.name = "GARDEN";
    EXPECT_EQ(save(catalog, upper, 0, true), ProjectSaveResult::duplicateName());
    EXPECT_EQ(save(catalog, upper, *created.projectID(), false), ProjectSaveResult::saved(*created.projectID()));
    EXPECT_EQ(store->projects().at(0).name, "GARDEN");
    EXPECT_EQ(events.size(), 1u); // only a new project is recorded

    const auto without = makeCatalog(false);
    EXPECT_EQ(save(without, draft, 0, true), ProjectSaveResult::failed());
}

TEST_F(ProjectCatalogTest, AnOrderShowsAtOnceAndIsStored)
{
    insertProject(1, "A", "red", 0);
    insertProject(2, "B", "red", 1);
    insertProject(3, "C", "red", 2);
    catalog = makeCatalog();
    catalog->applyOrder({ 3, 9, 2 });
    EXPECT_EQ(names(), (std::vector<std::string> { "C", "B", "A" })); // before the store write
    settle(*catalog);
    std::vector<std::string> stored;
    for (const auto& project : store->projects())
        stored.push_back(project.name);
    EXPECT_EQ(stored, (std::vector<std::string> { "C", "B", "A" }));
}

TEST_F(ProjectCatalogTest, AnOrderTheStoreRefusesGoesBackToTheStoresOrder)
{
    insertProject(1, "A", "red", 0);
    insertProject(2, "B", "red", 1);
    catalog = makeCatalog();
    db->execute("CREATE TRIGGER refuse_order BEFORE UPDATE ON projects BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    catalog->applyOrder({ 2 });
    EXPECT_EQ(names(), (std::vector<std::string> { "B", "A" }));
    settle(*catalog);
    EXPECT_EQ(names(), (std::vector<std::string> { "A", "B" }));
}

} // namespace
} // namespace quorvel

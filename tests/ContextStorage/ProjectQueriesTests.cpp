#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStoreError.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ProjectQueriesTest : public test::StoreFixture {
protected:
    // A project row with a chosen id, order and creation time.
    void insertProject(std::int64_t id, const std::string& name, std::int64_t sortOrder = 0, double createdAt = 0,
        bool marksProductive = true)
    {
        db->run("INSERT INTO projects (id, name, color, icon, created_at, sort_order, marks_productive) "
                "VALUES (?, ?, 'blue', 'folder', ?, ?, ?)",
            { id, name, SQLiteValues::seconds(Date(createdAt)), sortOrder, SQLiteValues::flag(marksProductive) });
    }
    void assign(std::int64_t contextID, std::optional<std::int64_t> projectID, bool setByUser)
    {
        db->run("UPDATE contexts SET project_id = ?, project_set_by_user = ? WHERE id = ?",
            { SQLiteValues::optionalInt64(projectID), SQLiteValues::flag(setByUser), contextID });
    }
    void insertProductivityCorrection(std::int64_t contextID, const std::string& from, const std::string& to)
    {
        db->run("INSERT INTO productivity_corrections (context_id, from_productivity, to_productivity, corrected_at) "
                "VALUES (?, ?, ?, 1)",
            { contextID, from, to });
    }
    // (context, from, to) of every project correction, oldest first.
    std::vector<std::vector<std::optional<std::int64_t>>> corrections()
    {
        return db->query("SELECT context_id, from_project_id, to_project_id FROM project_corrections ORDER BY id", {},
            [](const SQLiteConnection::Row& row) {
                return std::vector<std::optional<std::int64_t>> { row.int64(0), row.optionalInt64(1),
                    row.optionalInt64(2) };
            });
    }
    std::vector<std::string> projectNames()
    {
        std::vector<std::string> names;
        for (const ProjectRecord& project : store->projects())
            names.push_back(project.name);
        return names;
    }
};

TEST_F(ProjectQueriesTest, CreatingRefusesANameTakenInAnyLetterCase)
{
    const std::int64_t first = store->createProject("  Quorvel\n", "The app", "blue", "hammer", true);
    EXPECT_EQ(
        store->projects(), (std::vector<ProjectRecord> { { first, "Quorvel", "The app", "blue", "hammer", true } }));
    EXPECT_EQ(value("SELECT created_at FROM projects"), 1'700'000'000);
    EXPECT_EQ(changeNotices(), 1);

    try {
        store->createProject(" QUORVEL ", "", "red", "star", false);
        FAIL() << "a duplicate name was accepted";
    } catch (const ContextStoreError& error) {
        EXPECT_EQ(error.code(), ContextStoreError::Code::duplicateProjectName);
    }
    EXPECT_EQ(changeNotices(), 1);

    const std::int64_t second = store->createProject("Quorvel 2", "", "red", "star", false);
    EXPECT_THAT(projectNames(), ElementsAre("Quorvel", "Quorvel 2"));
    EXPECT_EQ(value("SELECT sort_order FROM projects WHERE id = " + std::to_string(second)), 1);
    EXPECT_FALSE(store->projects().back().marksProductive);
}

TEST_F(ProjectQueriesTest, UpdatingComparesTheNameWithTheOtherProjectsOnly)
{
    insertProject(1, "Home");
    insertProject(2, "Work", 1);
    insertContext({ .id = 1, .productivity = "unproductive" });
    assign(1, 1, false);

    store->updateProject(1, "HOME ", "Chores", "green", "house", true);
    EXPECT_EQ(store->projects().front(), (ProjectRecord { 1, "HOME", "Chores", "green", "house", true }));
    EXPECT_EQ(store->context(1)->productivity, ContextProductivity::unproductive); // left as it was
    EXPECT_THROW(store->updateProject(1, "work", "", "green", "house", true), ContextStoreError);
    EXPECT_EQ(store->projects().front().name, "HOME");

    store->updateProject(99, "Nowhere", "", "green", "house", true); // no such row: still announced
    EXPECT_EQ(changeNotices(), 2);
}

TEST_F(ProjectQueriesTest, ReorderingPutsTheRequestedProjectsFirst)
{
    insertProject(2, "Two", 0);
    insertProject(5, "Five", 1);
    insertProject(9, "Nine", 2);
    store->reorderProjects({ 5 });
    EXPECT_EQ(
        column("SELECT sort_order FROM projects ORDER BY id"), (std::vector<std::optional<std::int64_t>> { 1, 0, 2 }));
    store->reorderProjects({ 9, 42, 9, 2 });
    EXPECT_THAT(projectNames(), ElementsAre("Nine", "Two", "Five"));
    EXPECT_EQ(changeNotices(), 2);
}

TEST_F(ProjectQueriesTest, DeletingFreesItsContextsForTheModels)
{
    insertProject(1, "Old");
    insertProject(2, "Other");
    insertContext({ .id = 1, .productivity = "unproductive" });
    insertContext({ .id = 2 });
    insertContext({ .id = 3, .mergedInto = 2 });
    assign(1, 1, true);
    assign(2, 1, false);
    assign(3, 1, false);
    db->run("INSERT INTO project_corrections (context_id, from_project_id, to_project_id, corrected_at) VALUES "
            "(1, 1, NULL, 1), (2, NULL, 1, 1), (2, 2, NULL, 1)");
    EXPECT_EQ(store->projectContextCount(1), 2);

    store->deleteProject(1);
    EXPECT_EQ(store->projectContextCount(1), 0);
    EXPECT_EQ(store->projectAssignment(1), (ProjectRules::Assignment { std::nullopt, false }));
    EXPECT_EQ(store->projectAssignment(3), (ProjectRules::Assignment { std::nullopt, false }));
    EXPECT_EQ(store->context(1)->productivity, ContextProductivity::unproductive);
    EXPECT_EQ(corrections(), (std::vector<std::vector<std::optional<std::int64_t>>> { { 2, 2, std::nullopt } }));
    EXPECT_THAT(projectNames(), ElementsAre("Other"));
    EXPECT_EQ(changeNotices(), 1);

    // A deleted project's id is never given again.
    EXPECT_EQ(store->createProject("New", "", "blue", "folder", true), 3);
}

TEST_F(ProjectQueriesTest, TheUsersChoiceOverAModelsChoiceIsRememberedOnce)
{
    insertProject(1, "One");
    insertProject(2, "Two");
    insertProject(3, "Three");
    insertContext({ .id = 1, .name = "Draft" });
    insertContext({ .id = 4, .mergedInto = 1 });
    assign(1, 1, false);

    store->setProject(4, 2); // through the merge
    EXPECT_EQ(store->projectAssignment(1), (ProjectRules::Assignment { 2, true }));
    store->setProject(1, 3);
    store->setProject(1, 3);
    EXPECT_EQ(corrections(), (std::vector<std::vector<std::optional<std::int64_t>>> { { 1, 1, 2 } }));
    EXPECT_EQ(store->projectCorrections(), (std::vector<ProjectCorrection> { { "Draft", "One", "Two" } }));

    // The same project again is no correction, but it becomes the user's.
    insertContext({ .id = 2, .name = "Same" });
    assign(2, 1, false);
    store->setProject(2, 1);
    EXPECT_EQ(store->projectAssignment(2), (ProjectRules::Assignment { 1, true }));
    // Taking away a project the models chose is a correction to none.
    insertContext({ .id = 3, .name = "Taken away" });
    assign(3, 2, false);
    store->setProject(3, std::nullopt);
    EXPECT_EQ(store->projectAssignment(3), (ProjectRules::Assignment { std::nullopt, true }));
    EXPECT_EQ(corrections().back(), (std::vector<std::optional<std::int64_t>> { 3, 2, std::nullopt }));
    EXPECT_EQ(store->projectCorrections().front(), (ProjectCorrection { "Taken away", "Two", std::nullopt }));

    // Unknown contexts and projects change nothing, and are announced all the same.
    const int notices = changeNotices();
    store->setProject(99, 1);
    store->setProject(1, 99);
    EXPECT_EQ(store->projectAssignment(1), (ProjectRules::Assignment { 3, true }));
    EXPECT_EQ(changeNotices(), notices + 2);
}

TEST_F(ProjectQueriesTest, TheModelsNeverOverrideTheUser)
{
    insertProject(1, "One");
    insertProject(2, "Two");
    insertContext({ .id = 1 });
    insertContext({ .id = 2 });
    insertContext({ .id = 3 });
    insertContext({ .id = 4 });
    assign(1, std::nullopt, true); // the user chose no project
    assign(2, 2, false);

    store->transaction([&] {
        store->assignProjectIfUnset(1, 1);
        store->assignProjectIfUnset(1, 2);
        store->assignProjectIfUnset(1, 3);
        store->assignProjectIfUnset(7, 4); // no such project
    });
    EXPECT_EQ(store->projectAssignment(1), (ProjectRules::Assignment { std::nullopt, true }));
    EXPECT_EQ(store->projectAssignment(2), (ProjectRules::Assignment { 2, false }));
    EXPECT_EQ(store->projectAssignment(3), (ProjectRules::Assignment { 1, false }));
    EXPECT_EQ(store->projectAssignment(4), (ProjectRules::Assignment { std::nullopt, false }));
    EXPECT_EQ(store->projectAssignment(99), std::nullopt);
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(ProjectQueriesTest, AProductiveProjectMakesItsContextsProductiveUnlessTheUserCorrectedThem)
{
    insertProject(1, "Work", 0, 0, true);
    insertProject(2, "Leisure", 1, 0, false);
    for (std::int64_t id = 1; id <= 5; ++id)
        insertContext({ .id = id, .productivity = "unproductive" });
    insertContext({ .id = 6, .mergedInto = 4 });
    insertProductivityCorrection(3, "productive", "unproductive");
    insertProductivityCorrection(6, "productive", "unproductive"); // merged into 4

    store->transaction([&] {
        store->assignProjectIfUnset(1, 1);
        store->assignProjectIfUnset(2, 2);
        store->assignProjectIfUnset(1, 3);
        store->assignProjectIfUnset(1, 4);
    });
    const auto productivity = [&](std::int64_t id) { return store->context(id)->productivity; };
    EXPECT_EQ(productivity(1), ContextProductivity::productive);
    EXPECT_EQ(productivity(2), ContextProductivity::unproductive);
    EXPECT_EQ(productivity(3), ContextProductivity::unproductive);
    EXPECT_EQ(productivity(4), ContextProductivity::unproductive);

    // Only a project new to the context counts.
    assign(5, 1, false);
    store->transaction([&] { store->applyProjectProductivity(5, 1); });
    EXPECT_EQ(productivity(5), ContextProductivity::unproductive);
    store->setProject(5, std::nullopt);
    store->setProject(5, 1);
    EXPECT_EQ(productivity(5), ContextProductivity::productive);
}

TEST_F(ProjectQueriesTest, ExamplesShowEachProjectsNewestWork)
{
    // 32 projects; project i's one context was active at 10 i, so the newest come first. Project
    // 33 has no contexts and counts by its creation time.
    for (std::int64_t id = 1; id <= 32; ++id) {
        insertProject(id, "P" + std::to_string(id));
        insertContext({ .id = id, .lastActivityAt = 1000.0 + 10.0 * static_cast<double>(id) });
        assign(id, id, false);
    }
    insertProject(33, "Fresh", 0, 1305);
    // Project 32 gets six more contexts, one merged, with clues.
    for (std::int64_t id = 40; id <= 46; ++id) {
        insertContext({ .id = id,
            .lastActivityAt = 2000.0 + static_cast<double>(id),
            .mergedInto = id == 46 ? std::optional<std::int64_t>(32) : std::nullopt });
        assign(id, 32, false);
    }
    std::int64_t activityID = 1;
    for (std::int64_t contextID = 45; contextID >= 44; --contextID) {
        for (int index = 0; index < 9; ++index) {
            db->run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, "
                    "prompt_version) VALUES (?, 1, ?, ?, 'App', 'Work', ?, ?, 22)",
                { activityID, std::int64_t { 100 + index }, std::int64_t { 101 + index },
                    "[\"shared\",\"c" + std::to_string(contextID) + "-" + std::to_string(index) + "\"]", contextID });
            ++activityID;
        }
    }

    const auto examples = store->projectExamples();
    ASSERT_EQ(examples.size(), 30U);
    EXPECT_EQ(examples[0].project.name, "P32");
    EXPECT_EQ(examples[1].project.name, "P31");
    EXPECT_EQ(examples[2].project.name, "Fresh");
    EXPECT_EQ(examples[29].project.name, "P4");

    std::vector<std::int64_t> contextIDs;
    for (const ContextRecord& context : examples[0].contexts)
        contextIDs.push_back(context.id);
    EXPECT_THAT(contextIDs, ElementsAre(45, 44, 43, 42, 41));
    // Context 45's eight newest activities, newest first, then context 44's until fifteen.
    EXPECT_THAT(examples[0].clues,
        ElementsAre("shared", "c45-8", "c45-7", "c45-6", "c45-5", "c45-4", "c45-3", "c45-2", "c45-1", "c44-8", "c44-7",
            "c44-6", "c44-5", "c44-4", "c44-3"));
    EXPECT_THAT(examples[2].contexts, IsEmpty());
    EXPECT_THAT(examples[2].clues, IsEmpty());
}

} // namespace
} // namespace quorvel

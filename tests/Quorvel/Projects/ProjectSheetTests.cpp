#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel/Projects/ProjectSheet.hpp"
#include "tests/Quorvel/Projects/ProjectsFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

class ProjectSheetTest : public test::ProjectsFixture {
protected:
    // A sheet that saves through the catalogue and records what it was handed.
    std::shared_ptr<ProjectSheet> makeSheet(std::optional<ProjectRecord> editing = std::nullopt)
    {
        const std::optional<std::int64_t> id = editing ? std::optional(editing->id) : std::nullopt;
        auto save = [this, inner = ProjectSheet::saving(catalog, id)](ProjectDraft draft) {
            drafts.push_back(draft);
            return inner(std::move(draft));
        };
        return ProjectSheet::make(std::move(editing), catalog->nextColor(),
            { .save = save,
                .onSaved = [this](std::int64_t projectID) { saved.push_back(projectID); },
                .dismiss = [this] { ++dismissals; },
                .executor = MainExecutor::get(),
                .language = [] { return AppLanguage::Resolved::english; } });
    }

    static DialogButton primary(const ProjectSheet& sheet) { return sheet.dialog().buttons().at(1); }

    std::vector<ProjectDraft> drafts;
    std::vector<std::int64_t> saved;
    int dismissals = 0;
};

TEST_F(ProjectSheetTest, ANewProjectStartsFromTheNextColourAndSavesTheTrimmedNameWithTheAboutAsTyped)
{
    insertProject(1, "Garden", "red");
    announceChange();
    const auto sheet = makeSheet();
    EXPECT_EQ(sheet->dialog().title(), "New Project");
    EXPECT_EQ(sheet->dialog().width(), DialogSheet::Width::form);
    EXPECT_EQ(primary(*sheet).title, "Create");
    EXPECT_EQ(sheet->color(), ProjectColor::orange);
    EXPECT_EQ(sheet->icon(), "folder.fill");
    EXPECT_TRUE(sheet->marksProductive());
    EXPECT_EQ(sheet->circle(), (ProjectIconCircle { "folder.fill", ProjectColor::orange, 28 }));

    sheet->setName(" \n \t");
    EXPECT_TRUE(primary(*sheet).isDisabled);
    EXPECT_FALSE(sheet->dialog().handle(DialogSheet::Key::returnKey));
    EXPECT_TRUE(drafts.empty());

    sheet->setName("  Quorvel \n");
    sheet->setAbout("  the tracker \n");
    sheet->picker().pressColor(ProjectColor::mint);
    sheet->picker().pressIcon("cpu.fill");
    sheet->setMarksProductive(false);
    EXPECT_EQ(sheet->circle(), (ProjectIconCircle { "cpu.fill", ProjectColor::mint, 28 }));
    EXPECT_TRUE(sheet->dialog().handle(DialogSheet::Key::returnKey));
    EXPECT_TRUE(sheet->isSaving());
    sheet->submit(); // a second press while the first save runs
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return dismissals == 1; }));

    ASSERT_EQ(drafts.size(), 1U);
    EXPECT_EQ(drafts[0], (ProjectDraft { "Quorvel", "  the tracker \n", ProjectColor::mint, "cpu.fill", false }));
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(value("SELECT COUNT(*) FROM projects WHERE name = 'Quorvel'"), 1);
    EXPECT_EQ(value("SELECT id FROM projects WHERE name = 'Quorvel' AND color = 'mint' AND icon = 'cpu.fill' "
                    "AND marks_productive = 0"),
        saved[0]);
    EXPECT_FALSE(sheet->isSaving());
}

TEST_F(ProjectSheetTest, EditingShowsAnUnknownColourAsBlueAndAnUnknownIconAsTheFolderAndStoresThem)
{
    insertProject(4, "Garden", "magenta", "rocket.fill");
    announceChange();
    const auto sheet = makeSheet(catalog->project(4));
    EXPECT_EQ(sheet->dialog().title(), "Edit Project");
    EXPECT_EQ(primary(*sheet).title, "Save");
    EXPECT_EQ(sheet->name(), "Garden");
    EXPECT_EQ(sheet->color(), ProjectColor::blue);
    EXPECT_EQ(sheet->icon(), "folder.fill");
    EXPECT_FALSE(primary(*sheet).isDisabled);

    sheet->submit();
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return dismissals == 1; }));
    EXPECT_EQ(saved, std::vector<std::int64_t> { 4 });
    EXPECT_EQ(value("SELECT COUNT(*) FROM projects WHERE id = 4 AND color = 'blue' AND icon = 'folder.fill'"), 1);
}

TEST_F(ProjectSheetTest, ARefusedOrFailedSaveShowsItsLineAndKeepsTheSheetUntilTheNameChanges)
{
    insertProject(1, "Garden");
    announceChange();
    const auto sheet = makeSheet();
    sheet->setName("GARDEN");
    sheet->submit();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !sheet->isSaving(); }));
    EXPECT_EQ(sheet->error(), "A project with this name already exists.");
    EXPECT_EQ(dismissals, 0);
    EXPECT_TRUE(saved.empty());
    sheet->picker().pressColor(ProjectColor::red); // other fields keep the line
    EXPECT_TRUE(sheet->error());
    sheet->setName("GARDENS");
    EXPECT_EQ(sheet->error(), std::nullopt);

    withStore = false;
    sheet->submit();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !sheet->isSaving(); }));
    EXPECT_EQ(sheet->error(), "The project could not be saved. Try again.");
    EXPECT_EQ(dismissals, 0);
}

TEST_F(ProjectSheetTest, CancelDuringASaveClosesAtOnceAndTheLaterSuccessStillReportsTheProject)
{
    std::weak_ptr<ProjectSheet> weak;
    {
        auto sheet = makeSheet();
        weak = sheet;
        sheet->setName("Late");
        sheet->submit();
        EXPECT_TRUE(sheet->dialog().handle(DialogSheet::Key::escape)); // Cancel, while the save runs
        EXPECT_EQ(dismissals, 1);
    } // the widget, and its hold on the sheet, are gone
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return !saved.empty(); }));
    EXPECT_EQ(saved, std::vector<std::int64_t> { *value("SELECT id FROM projects WHERE name = 'Late'") });
    EXPECT_TRUE(test::runMainExecutorUntil([&] { return weak.expired(); }));
}

} // namespace
} // namespace quorvel

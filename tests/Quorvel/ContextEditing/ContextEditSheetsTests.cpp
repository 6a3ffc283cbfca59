#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <QPushButton>

#include "Quorvel/MainWindow/OpenContextTracker.hpp"
#include "Quorvel/ContextEditing/ContextEditSheets.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "tests/Quorvel/ModelFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

class ContextEditSheetsTest : public test::ModelFixture {
protected:
    ContextEditSheetsTest()
    {
        insertContext({ .id = 1, .name = "Report" });
        insertContext({ .id = 2, .name = "Mail" });
        tracker->start();
        content = ContentView::make({ environment(), settings, tracker, {}, {}, {} });
        settle();
        sheets = std::make_unique<ContextEditSheets>(window, ContextEditSheets::Requests { renaming, content, nullptr, nullptr, newProject },
            ContextEditSheets::Sources { MainContextEditActions(services()), services(), [this] { return catalog; },
                [] { return AppLanguage::Resolved::english; } });
        window.show();
    }

    ~ContextEditSheetsTest() override
    {
        sheets.reset();
        EXPECT_TRUE(test::runMainExecutorUntil([this] { return !catalog->isLoading(); }));
    }

    ContextEditServices services()
    {
        return {
            .store = [this] { return store; },
            .track = [this](UsageEvent event) { events.push_back(std::move(event)); },
            .executor = MainExecutor::get(),
            .now = [this] { return now; },
        };
    }

    // Types into the name field as the user would, one edit.
    template <class Sheet>
    static void type(Sheet& sheet, const QString& text)
    {
        sheet.nameField().setText(text);
        Q_EMIT sheet.nameField().textEdited(text);
    }

    static void press(QWidget& widget, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    std::vector<UsageEvent> events;
    QWidget window;
    std::shared_ptr<OpenContextTracker> tracker
        = OpenContextTracker::make([this] { return std::shared_ptr<DayReader>(reader); }, center, context.get_executor());
    std::shared_ptr<ContentView> content;
    std::shared_ptr<ProjectCatalog> catalog = ProjectCatalog::make({ services(), center });
    std::shared_ptr<ContextRenameRequest> renaming = std::make_shared<ContextRenameRequest>();
    std::shared_ptr<NewProjectRequest> newProject = std::make_shared<NewProjectRequest>();
    std::unique_ptr<ContextEditSheets> sheets;
};

TEST_F(ContextEditSheetsTest, TheRenameSheetShowsWhileTheRequestHoldsATargetAndSavesThroughTheStore)
{
    EXPECT_EQ(sheets->renameSheet(), nullptr);
    renaming->target.set(ContextRenameRequest::Target { 1, "Report" });
    ContextRenameSheetWidget* sheet = sheets->renameSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), 260);
    EXPECT_EQ(sheet->nameField().text(), "Report");

    renaming->target.set(ContextRenameRequest::Target { 2, "Mail" }); // a new target replaces it
    sheet = sheets->renameSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->nameField().text(), "Mail");

    type(*sheet, "  Letters ");
    press(*sheet, Qt::Key_Return);
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return !events.empty(); }));
    EXPECT_TRUE(test::runMainExecutorUntil([this] { return sheets->renameSheet() == nullptr; }));
    EXPECT_EQ(renaming->target.get(), std::nullopt);
    EXPECT_EQ(store->resolvedContext(2)->name, "Letters");

    renaming->target.set(ContextRenameRequest::Target { 1, "Report" });
    press(*sheets->renameSheet(), Qt::Key_Escape); // Cancel
    EXPECT_EQ(sheets->renameSheet(), nullptr);
    EXPECT_EQ(renaming->target.get(), std::nullopt);
    EXPECT_EQ(store->resolvedContext(1)->name, "Report");
}

TEST_F(ContextEditSheetsTest, AFailedRenameKeepsTheSheetWithItsErrorLineUntilTheNameIsEdited)
{
    ASSERT_EQ(store->merge(2, 1), 1);
    renaming->target.set(ContextRenameRequest::Target { 2, "Mail" });
    ContextRenameSheetWidget* sheet = sheets->renameSheet();
    ASSERT_NE(sheet, nullptr);
    const int height = sheet->height();
    type(*sheet, "Letters");
    sheet->buttons().at(1)->click();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !sheet->errorLine().isHidden(); }));
    EXPECT_EQ(sheets->renameSheet(), sheet);
    EXPECT_EQ(sheet->errorLine().text(), "This could not be saved. Try again.");
    EXPECT_EQ(sheet->errorLine().textFormat(), Qt::PlainText);
    EXPECT_GT(sheet->height(), height);
    EXPECT_TRUE(sheet->buttons().at(1)->isEnabled());

    type(*sheet, "Letters!");
    EXPECT_TRUE(sheet->errorLine().isHidden());
    type(*sheet, " \n ");
    EXPECT_FALSE(sheet->buttons().at(1)->isEnabled());
}

TEST_F(ContextEditSheetsTest, TheNewContextSheetShowsWhileTheContentAddsAContextAndThenShowsTodaysTimeline)
{
    EXPECT_EQ(sheets->newContextSheet(), nullptr);
    const Date today = content->selectedDate();
    content->moveDay(-1);
    content->setSection(MainSection::stats);
    content->addContextFromToolbar();
    NewContextSheetWidget* sheet = sheets->newContextSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    type(*sheet, "Planning");
    press(*sheet, Qt::Key_Return);
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return sheets->newContextSheet() == nullptr; }));
    EXPECT_FALSE(content->isAddingContext());
    EXPECT_EQ(content->section(), MainSection::timeline);
    EXPECT_EQ(content->selectedDate(), today);
    EXPECT_EQ(content->nowRequest(), 0); // shown, not scrolled to: the new row heads the day
    EXPECT_EQ(value("SELECT COUNT(*) FROM contexts WHERE name = 'Planning'"), 1);
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::ContextCreated { UsageEvent::CreateSource::mac } }));

    content->addContextFromToolbar();
    ASSERT_NE(sheets->newContextSheet(), nullptr);
    press(*sheets->newContextSheet(), Qt::Key_Escape);
    EXPECT_EQ(sheets->newContextSheet(), nullptr);
    EXPECT_FALSE(content->isAddingContext());
}

TEST_F(ContextEditSheetsTest, ANewProjectFromAProjectMenuTakesTheContextThatAskedForIt)
{
    insertContext({ .id = 42, .name = "Seeds" });
    db->execute("INSERT INTO projects (id, name, about, color, icon, created_at, marks_productive, sort_order) "
                "VALUES (6, 'Desk', '', 'red', 'folder.fill', 0, 1, 0)");
    center->post(ContextStore::didChangeNotification);
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return catalog->projects().size() == 1; }));

    newProject->target.set(NewProjectRequest::Target { 42 });
    ProjectSheetWidget* sheet = sheets->projectSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->model().color(), ProjectColor::orange); // the first colour no project uses
    press(*sheet, Qt::Key_Escape); // Cancel
    EXPECT_EQ(sheets->projectSheet(), nullptr);
    EXPECT_EQ(newProject->target.get(), std::nullopt);
    EXPECT_EQ(contextValue("project_id", 42), std::nullopt);

    newProject->target.set(NewProjectRequest::Target { 42 });
    type(*sheets->projectSheet(), "Garden");
    press(*sheets->projectSheet(), Qt::Key_Return);
    // The move is done once it is recorded.
    ASSERT_TRUE(test::runMainExecutorUntil([this] {
        return std::ranges::any_of(events,
            [](const UsageEvent& event) { return std::holds_alternative<UsageEvent::ProjectReassigned>(event.value()); });
    }));
    EXPECT_EQ(value("SELECT id FROM projects WHERE name = 'Garden'"), 7);
    EXPECT_EQ(contextValue("project_id", 42), 7);
    EXPECT_EQ(contextValue("project_set_by_user", 42), 1);
    EXPECT_EQ(sheets->projectSheet(), nullptr);
    EXPECT_EQ(newProject->target.get(), std::nullopt);
}

} // namespace
} // namespace quorvel

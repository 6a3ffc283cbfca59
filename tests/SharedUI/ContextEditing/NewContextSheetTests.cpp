#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Foundation/MainExecutor.hpp"
#include "SharedUI/ContextEditing/NewContextSheetWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/ContextEditing/StoreNewContextSheet.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

class NewContextSheetTest : public test::StoreFixture {
protected:
    NewContextSheetTest()
    {
        garden = store->createProject("Garden", "", "green", "leaf", true);
        errands = store->createProject("Errands", "", "yellow", "cart", false);
        catalog = ProjectCatalog::make({ services(true), center });
        settle();
    }

    void TearDown() override { settle(); }

    ContextEditServices services(bool withStore)
    {
        return {
            .store = [this, withStore] { return withStore ? store : nullptr; },
            .track = [this](UsageEvent event) { events.push_back(std::move(event)); },
            .executor = MainExecutor::get(),
            .now = [this] { return now; },
        };
    }

    std::unique_ptr<StoreNewContextSheet> open(bool withStore = true)
    {
        return std::make_unique<StoreNewContextSheet>(
            catalog, services(withStore), [this] { ++saved; }, [this] { ++dismissed; },
            [] { return AppLanguage::Resolved::english; });
    }

    void settle()
    {
        ASSERT_TRUE(test::runMainExecutorUntil([this] { return !catalog || !catalog->isLoading(); }));
    }

    // Presses Add as the sheet shows it and lets the save end.
    static void pressAdd(const NewContextSheet& sheet)
    {
        sheet.dialog().press(1);
        ASSERT_TRUE(test::runMainExecutorUntil([&] { return !sheet.isSaving(); }));
    }

    // The contexts made so far: name, productivity, project and pinned, as stored.
    std::vector<std::string> created()
    {
        std::vector<std::string> rows;
        for (const auto& context : store->openContexts())
            rows.push_back(context.name + "|" + std::string(rawValue(context.productivity)) + "|"
                + (context.projectID ? std::to_string(*context.projectID) : "-") + (context.isProjectSetByUser ? "u" : "a")
                + "|" + (context.isPinned ? "pinned" : "unpinned"));
        return rows;
    }

    std::int64_t garden = 0;
    std::int64_t errands = 0;
    std::shared_ptr<ProjectCatalog> catalog;
    std::vector<UsageEvent> events;
    int saved = 0;
    int dismissed = 0;
};

TEST_F(NewContextSheetTest, AProjectThatMarksProductiveChoosesProductiveAndALaterChoiceIsKept)
{
    const auto form = open();
    auto& sheet = *form->sheet();
    sheet.setName("  Beds \n");
    sheet.setProductivity(ContextProductivity::unproductive);
    sheet.chooseProject(ManualContextProject::project(errands)); // does not mark productive
    EXPECT_EQ(sheet.productivity(), ContextProductivity::unproductive);
    sheet.chooseProject(ManualContextProject::project(garden));
    EXPECT_EQ(sheet.productivity(), ContextProductivity::productive);
    EXPECT_EQ(sheet.projectLabel()->text, "Garden");
    sheet.setProductivity(ContextProductivity::unproductive);
    pressAdd(sheet);
    EXPECT_EQ(created(), (std::vector<std::string> { "Beds|unproductive|" + std::to_string(garden) + "u|unpinned" }));
    EXPECT_EQ(events, (std::vector<UsageEvent> { UsageEvent::ContextCreated { UsageEvent::CreateSource::mac } }));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(NewContextSheetTest, TheMenuOffersAutomaticTheProjectsAndNoneWithTheChoiceChecked)
{
    const auto titles = [](const std::vector<MenuItem>& items) {
        std::vector<std::string> shown;
        for (const auto& item : items)
            shown.push_back(item.kind == MenuItem::Kind::divider ? "—" : item.title + (item.isOn ? " ✓" : ""));
        return shown;
    };
    const auto form = open();
    auto& sheet = *form->sheet();
    EXPECT_EQ(titles(sheet.projectMenu()),
        (std::vector<std::string> { "Automatic ✓", "—", "Garden", "Errands", "—", "No Project" }));
    sheet.projectMenu().back().action();
    sheet.projectMenu().back().action(); // the checked item again: the choice stays
    EXPECT_EQ(sheet.project(), ManualContextProject::none());
    EXPECT_EQ(sheet.projectLabel()->text, "None");

    db->execute("DELETE FROM projects");
    center->post(ContextStore::didChangeNotification);
    test::runMainExecutor();
    settle();
    EXPECT_EQ(titles(sheet.projectMenu()), (std::vector<std::string> { "Automatic", "—", "No Project ✓" }));
}

TEST_F(NewContextSheetTest, AProjectDeletedElsewhereTurnsTheChoiceIntoAutomatic)
{
    const auto form = open();
    auto& sheet = *form->sheet();
    sheet.setName("Weeding");
    sheet.chooseProject(ManualContextProject::project(garden));
    store->deleteProject(garden); // another window; the store announces it, the catalog reloads
    settle();
    test::runMainExecutor();
    settle();
    EXPECT_EQ(sheet.project(), ManualContextProject::automatic());
    EXPECT_EQ(sheet.projectLabel()->text, "Automatic");
    pressAdd(sheet);
    EXPECT_EQ(created(), (std::vector<std::string> { "Weeding|productive|-a|pinned" }));
}

TEST_F(NewContextSheetTest, BlanksKeepAddOffAndTwoQuickAddsMakeOneContext)
{
    const auto form = open();
    auto& sheet = *form->sheet();
    for (const std::string blank : { "", "   ", "\n \t" }) {
        sheet.setName(blank);
        EXPECT_TRUE(sheet.dialog().buttons().at(1).isDisabled);
        sheet.submit();
        EXPECT_FALSE(sheet.isSaving());
    }
    sheet.setName("Mail");
    sheet.setProductivity(ContextProductivity::unproductive);
    sheet.dialog().press(1);
    sheet.dialog().press(1);
    sheet.submit();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !sheet.isSaving(); }));
    EXPECT_EQ(created(), (std::vector<std::string> { "Mail|unproductive|-a|unpinned" }));
    EXPECT_EQ(saved, 1);
}

TEST_F(NewContextSheetTest, WithoutAStoreOrWhenTheStoreRefusesTheSheetStaysWithItsErrorUntilTheNameChanges)
{
    const auto without = open(false);
    auto& sheet = *without->sheet();
    sheet.setName("Mail");
    pressAdd(sheet);
    EXPECT_EQ(sheet.error(), "This could not be saved. Try again.");
    EXPECT_EQ(dismissed, 0);
    sheet.setName("Mail!");
    EXPECT_EQ(sheet.error(), std::nullopt);

    db->execute("CREATE TRIGGER refuse BEFORE INSERT ON contexts BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    const auto refused = open();
    refused->sheet()->setName("Mail");
    pressAdd(*refused->sheet());
    EXPECT_TRUE(refused->sheet()->error());
    EXPECT_EQ(refused->sheet()->name(), "Mail");
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(events.empty());
}

// Whether any pixel of the rectangle is within the tolerance of `color`.
bool shows(const QImage& image, const QRect& rect, const QColor& color)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (test::near(image.pixelColor(x, y), color, 40))
                return true;
        }
    }
    return false;
}

TEST_F(NewContextSheetTest, TheWidgetShowsTheFormWithoutProjectsAndItsErrorLine)
{
    db->execute("DELETE FROM projects");
    center->post(ContextStore::didChangeNotification);
    test::runMainExecutor();
    settle();
    const auto form = open(false);
    NewContextSheetWidget widget(form->sheet());
    widget.show();
    EXPECT_EQ(widget.width(), 320);
    EXPECT_EQ(widget.projectButton().text(), "Automatic");
    EXPECT_EQ(widget.productivityPicker().picker().selectedSegment(), 0); // productive
    // The picker stretches over its column and shows every title whole inside the sheet.
    const auto& picker = widget.productivityPicker();
    EXPECT_LE(picker.geometry().right(), widget.content()->width() - 1);
    for (int segment = 0; segment < 2; ++segment)
        EXPECT_GE(picker.segmentRect(segment).width(),
            ProductivityPickerWidget::titleWidth(picker.picker().titles()[static_cast<std::size_t>(segment)]));
    EXPECT_TRUE(widget.errorLine().isHidden());
    EXPECT_FALSE(widget.buttons().at(1)->isEnabled());

    widget.nameField().setText("Mail");
    Q_EMIT widget.nameField().textEdited("Mail");
    EXPECT_TRUE(widget.buttons().at(1)->isEnabled());
    const int before = widget.height();
    widget.buttons().at(1)->click();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !form->sheet()->isSaving(); }));
    EXPECT_FALSE(widget.errorLine().isHidden());
    EXPECT_EQ(widget.errorLine().textFormat(), Qt::PlainText);
    EXPECT_GT(widget.height(), before); // the sheet grew by the error line
    const QImage image = test::grabbed(widget);
    const QRect line = widget.errorLine().geometry().translated(widget.content()->pos());
    EXPECT_TRUE(shows(image, line, QtTheme::color(ColorToken::redInk)));

    Q_EMIT widget.nameField().textEdited("Mail 2");
    EXPECT_TRUE(widget.errorLine().isHidden());
}

} // namespace
} // namespace quorvel

#include <memory>

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "Quorvel/Views/ContextEditSheets.hpp"
#include "Quorvel/Views/ContextRenameSheetWidget.hpp"
#include "SharedUI/DialogButtonWidget.hpp"
#include "tests/Quorvel/ContextEditing/EditingFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

class ContextEditSheetsTest : public test::EditingFixture {
protected:
    ContextEditSheetsTest()
    {
        insertContext({ .id = 1, .name = "Report" });
        insertContext({ .id = 2, .name = "Mail" });
        window.show();
    }

    // Types into the name field as the user would, one edit.
    static void type(ContextRenameSheetWidget& sheet, const QString& text)
    {
        sheet.nameField().setText(text);
        Q_EMIT sheet.nameField().textEdited(text);
    }

    static void press(QWidget& widget, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    QWidget window;
    std::shared_ptr<ContextRenameRequest> renaming = std::make_shared<ContextRenameRequest>();
    ContextEditSheets sheets { window, { renaming }, MainContextEditActions(services()),
        [] { return AppLanguage::Resolved::english; } };
};

TEST_F(ContextEditSheetsTest, TheRenameSheetShowsWhileTheRequestHoldsATargetAndSavesThroughTheStore)
{
    EXPECT_EQ(sheets.renameSheet(), nullptr);
    renaming->target.set(ContextRenameRequest::Target { 1, "Report" });
    ContextRenameSheetWidget* sheet = sheets.renameSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), 260);
    EXPECT_EQ(sheet->nameField().text(), "Report");

    renaming->target.set(ContextRenameRequest::Target { 2, "Mail" }); // a new target replaces it
    sheet = sheets.renameSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->nameField().text(), "Mail");

    type(*sheet, "  Letters ");
    press(*sheet, Qt::Key_Return);
    ASSERT_TRUE(test::runMainExecutorUntil([this] { return !events.empty(); }));
    EXPECT_TRUE(test::runMainExecutorUntil([this] { return sheets.renameSheet() == nullptr; }));
    EXPECT_EQ(renaming->target.get(), std::nullopt);
    EXPECT_EQ(store->resolvedContext(2)->name, "Letters");

    renaming->target.set(ContextRenameRequest::Target { 1, "Report" });
    press(*sheets.renameSheet(), Qt::Key_Escape); // Cancel
    EXPECT_EQ(sheets.renameSheet(), nullptr);
    EXPECT_EQ(renaming->target.get(), std::nullopt);
    EXPECT_EQ(store->resolvedContext(1)->name, "Report");
}

TEST_F(ContextEditSheetsTest, AFailedRenameKeepsTheSheetWithItsErrorLineUntilTheNameIsEdited)
{
    ASSERT_EQ(store->merge(2, 1), 1);
    renaming->target.set(ContextRenameRequest::Target { 2, "Mail" });
    ContextRenameSheetWidget* sheet = sheets.renameSheet();
    ASSERT_NE(sheet, nullptr);
    const int height = sheet->height();
    type(*sheet, "Letters");
    sheet->buttons().at(1)->click();
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !sheet->errorLine().isHidden(); }));
    EXPECT_EQ(sheets.renameSheet(), sheet);
    EXPECT_EQ(sheet->errorLine().text(), "This could not be saved. Try again.");
    EXPECT_EQ(sheet->errorLine().textFormat(), Qt::PlainText);
    EXPECT_GT(sheet->height(), height);
    EXPECT_TRUE(sheet->buttons().at(1)->isEnabled());

    type(*sheet, "Letters!");
    EXPECT_TRUE(sheet->errorLine().isHidden());
    type(*sheet, " \n ");
    EXPECT_FALSE(sheet->buttons().at(1)->isEnabled());
}

} // namespace
} // namespace quorvel

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "SharedUI/Sheets/SheetWindow.hpp"

namespace quorvel {
namespace {

// A sheet shows centred over its window. Once it is on screen, a change of its own size (a line
// of an error that comes or goes, a row added) keeps its top edge and its middle where they were,
// as far as the screen allows; the window moving centres it again.
TEST(SheetWindowTest, AShownSheetThatChangesItsSizeKeepsItsTopAndItsMiddle)
{
    QWidget owner;
    owner.setGeometry(100, 80, 500, 400);
    owner.show();
    QDialog sheet(&owner);
    SheetWindow::attach(sheet);
    sheet.resize(200, 120);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const auto centredOverOwner = [&] {
        return (sheet.geometry().center() - owner.frameGeometry().center()).manhattanLength() <= 1;
    };
    EXPECT_TRUE(centredOverOwner()) << sheet.x() << "," << sheet.y();
    const QPoint shown = sheet.pos();
    const int bottom = sheet.screen()->availableGeometry().bottom() + 1;
    struct Case {
        QSize size;
        QPoint expected;
    };
    for (const Case& test : {
             Case { { 240, 200 }, { shown.x() - 20, shown.y() } }, // grown: the top stays
             Case { { 200, 90 }, { shown.x(), shown.y() } }, // shrunk: the top stays
             Case { { 200, bottom }, { shown.x(), 0 } }, // taller than the room below: moved up
         }) {
        sheet.resize(test.size);
        QApplication::processEvents();
        EXPECT_EQ(sheet.pos(), test.expected) << test.size.width() << "x" << test.size.height();
    }
    sheet.resize(200, 120);
    owner.move(150, 100);
    QApplication::processEvents();
    EXPECT_TRUE(centredOverOwner()) << sheet.x() << "," << sheet.y();
}

// A window centred on its screen lies in the middle of the screen's available area.
TEST(SheetWindowTest, AWindowIsCentredOnItsScreen)
{
    QWidget window;
    window.resize(300, 200);
    SheetWindow::centreOnScreen(window);
    const QRect area = window.screen()->availableGeometry();
    EXPECT_LE((window.geometry().center() - area.center()).manhattanLength(), 1);
}

} // namespace
} // namespace quorvel

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include "SharedUI/Sheets/SheetWindow.hpp"

namespace quorvel {
namespace {

// A sheet stays centred over its window when its own size changes (a line of an error that comes
// or goes), as when it shows and when the window moves.
TEST(SheetWindowTest, ASheetThatChangesItsSizeStaysCentredOverItsWindow)
{
    QWidget owner;
    owner.setGeometry(100, 80, 500, 400);
    owner.show();
    QDialog sheet(&owner);
    SheetWindow::attach(sheet);
    sheet.resize(200, 120);
    sheet.show();
    QApplication::processEvents();
    const auto centredOverOwner = [&] {
        return sheet.geometry().center() == owner.frameGeometry().center()
            || (sheet.geometry().center() - owner.frameGeometry().center()).manhattanLength() <= 1;
    };
    EXPECT_TRUE(centredOverOwner()) << sheet.x() << "," << sheet.y();
    for (const QSize size : { QSize(240, 200), QSize(160, 90) }) {
        sheet.resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(centredOverOwner()) << size.width() << "x" << size.height() << " at " << sheet.x() << "," << sheet.y();
    }
    owner.move(150, 100);
    QApplication::processEvents();
    EXPECT_TRUE(centredOverOwner());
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

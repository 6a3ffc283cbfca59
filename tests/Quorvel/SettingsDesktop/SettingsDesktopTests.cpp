// The settings window, a sheet and a sheet's close button on an X display of their own with
// openbox, driven by xdotool as a user would: the window manager cannot resize the window, closing
// it only hides it; a sheet stays over its window; the close button answers Escape and clicks in
// its circle only.
#include <map>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ContextStorage/AppLanguageObservation.hpp"
#include "Quorvel/Settings/SettingsPages.hpp"
#include "Quorvel/Settings/SettingsWindow.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Sheets/SheetCloseButton.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

const auto* const desktop = test::DesktopApplication::install({});

bool waitFor(const std::function<bool()>& condition)
{
    return test::waitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

std::string xdotool(std::vector<std::string> arguments)
{
    return test::DesktopApplication::desktop().xdotool(std::move(arguments));
}

std::string windowID(const QWidget& window)
{
    return std::to_string(window.winId());
}

void clickAt(const QWidget& widget, QPoint point)
{
    const QPoint global = widget.mapToGlobal(point);
    xdotool({ "mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y()), "click", "1" });
}

class SettingsDesktopTest : public testing::Test {
protected:
    SettingsDesktopTest()
    {
        for (const SettingsTab tab : { SettingsTab::general, SettingsTab::flow }) {
            pages.add(tab, [this, tab] {
                ++built[tab];
                auto page = std::make_unique<QWidget>();
                (new QVBoxLayout(page.get()))->addWidget(new QLineEdit);
                return page;
            });
        }
        window = std::make_unique<SettingsWindow>(SettingsWindow::Environment {
            &pages, false, [this] { return appLanguage(*settings.app).resolved(std::vector<std::string> { "en" }); } });
    }

    test::SettingsFixture settings;
    SettingsPages pages;
    std::map<SettingsTab, int> built;
    std::unique_ptr<SettingsWindow> window;
};

TEST_F(SettingsDesktopTest, OpensOnGeneralAtAFixedSizeAndReopensAsItWasClosed)
{
    window->open();
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    EXPECT_EQ(window->shownTab(), SettingsTab::general);
    EXPECT_EQ(xdotool({ "getwindowname", windowID(*window) }), "General\n");

    // The window manager is told the size is fixed; a request to resize it changes nothing.
    xdotool({ "windowsize", windowID(*window), "1200", "900" });
    const auto resized = [&] { return window->size() != QSize(SettingsWindow::width, SettingsWindow::height); };
    EXPECT_FALSE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return resized();
    }, std::chrono::seconds(1)));
    EXPECT_NE(xdotool({ "getwindowgeometry", windowID(*window) }).find("900x680"), std::string::npos);

    window->selection().set(SettingsTab::flow);
    ASSERT_TRUE(waitFor([&] { return window->shownTab() == SettingsTab::flow; }));
    ASSERT_TRUE(waitFor([&] { return xdotool({ "getwindowname", windowID(*window) }) == "Flow\n"; }));
    window->page(SettingsTab::flow)->findChild<QLineEdit*>()->setText("kept");

    // Closed through the window manager, the window is hidden, not destroyed. Its close key goes to
    // the window manager, which closes the window that holds the keyboard.
    ASSERT_TRUE(waitFor([&] { return test::DesktopApplication::desktop().inputFocus() == windowID(*window); }));
    xdotool({ "key", "alt+F4" });
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }));
    window->open();
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    EXPECT_EQ(window->shownTab(), SettingsTab::flow);
    EXPECT_EQ(window->page(SettingsTab::flow)->findChild<QLineEdit*>()->text().toStdString(), "kept");
    EXPECT_EQ(built, (std::map<SettingsTab, int> { { SettingsTab::general, 1 }, { SettingsTab::flow, 1 } }));
}

TEST_F(SettingsDesktopTest, OpensCentredOnTheScreenAndAnOpeningBringsItBackFromTheDock)
{
    window->open();
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    const QRect screen = window->screen()->availableGeometry();
    // The window manager puts its title bar above the window placed before it had a frame: the
    // whole is centred within half of the bar.
    const QPoint offset = window->frameGeometry().center() - screen.center();
    EXPECT_LE(std::abs(offset.x()), 2);
    EXPECT_LE(std::abs(offset.y()), 12);

    // Minimised through the window manager, as its menu or a key does.
    xdotool({ "windowminimize", "--sync", windowID(*window) });
    ASSERT_TRUE(waitFor([&] { return window->isMinimized() && !window->isActiveWindow(); }));
    const QPoint place = window->pos();
    window->open();
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow() && !window->isMinimized(); }));
    EXPECT_EQ(window->pos(), place); // where it was left
    EXPECT_NE(xdotool({ "search", "--onlyvisible", "--name", "^General$" }).find(windowID(*window)), std::string::npos);
}

std::string xprop(const QWidget& window, const char* property)
{
    QProcess process;
    process.start("xprop", { "-id", QString::number(window.winId()), property });
    process.waitForFinished(10000);
    return process.readAllStandardOutput().toStdString();
}

// The frame's centre in screen pixels.
QPoint centreOf(const QRect& frame)
{
    return frame.topLeft() + QPoint(frame.width() / 2, frame.height() / 2);
}

// Where a window is on the screen as the X server has it: its own area, or its frame, with what the
// window manager draws around it (_NET_FRAME_EXTENTS: left, right, top, bottom).
QRect onScreen(const QWidget& window)
{
    const auto shown = test::DesktopApplication::desktop().geometry(windowID(window));
    return { shown.x, shown.y, shown.width, shown.height };
}

QRect framedOnScreen(const QWidget& window)
{
    const auto extents = test::DesktopApplication::desktop().cardinals(windowID(window), "_NET_FRAME_EXTENTS");
    QRect frame = onScreen(window);
    if (extents.size() == 4)
        frame.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    return frame;
}

std::string textOf(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x"
        + std::to_string(rect.height());
}

TEST(SheetDesktopTest, ASheetIsAnUnframedModalChildCentredOverItsWindowThatFollowsIt)
{
    QWidget window;
    window.resize(1000, 700);
    window.move(120, 90);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));

    int cancels = 0;
    DialogSheetWidget sheet(DialogSheet("Merge", std::nullopt, DialogSheet::Width::form,
                                { { "Cancel", DialogButton::Role::cancel, false, false, [&] { ++cancels; } } }),
        nullptr, &window);
    sheet.open();
    ASSERT_TRUE(waitFor([&] { return sheet.isActiveWindow(); }));
    EXPECT_EQ(sheet.width(), 320);
    EXPECT_EQ(QApplication::activeModalWidget(), &sheet);
    // A modal child of its window, which the window manager gives no frame: no title bar, so no
    // buttons to minimise or maximise it apart from its window.
    EXPECT_NE(
        xprop(sheet, "WM_TRANSIENT_FOR").find(QString::number(window.winId(), 16).toStdString()), std::string::npos)
        << xprop(sheet, "WM_TRANSIENT_FOR");
    EXPECT_NE(xprop(sheet, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
    EXPECT_NE(xprop(sheet, "_NET_FRAME_EXTENTS").find("= 0, 0, 0, 0"), std::string::npos)
        << xprop(sheet, "_NET_FRAME_EXTENTS");
    // Centred over the window on the screen, and where Qt, which opens the menus and lists of the
    // sheet's controls, knows it to be.
    const auto centred = [&] {
        const QRect shown = onScreen(sheet);
        return (centreOf(shown) - centreOf(framedOnScreen(window))).manhattanLength() <= 2
            && sheet.mapToGlobal(QPoint(0, 0)) == shown.topLeft();
    };
    const auto places = [&] {
        return "the sheet at " + textOf(onScreen(sheet)) + " (Qt: " + textOf(QRect(sheet.mapToGlobal(QPoint(0, 0)), sheet.size()))
            + "), the window's frame at " + textOf(framedOnScreen(window));
    };
    EXPECT_TRUE(waitFor(centred)) << places();

    // The window moves, as the user drags it: the sheet goes with it.
    xdotool({ "windowmove", "--sync", windowID(window), "400", "250" });
    ASSERT_TRUE(waitFor([&] { return framedOnScreen(window).topLeft() == QPoint(400, 250); })) << places();
    EXPECT_TRUE(waitFor(centred)) << places();

    xdotool({ "key", "Escape" });
    ASSERT_TRUE(waitFor([&] { return cancels == 1; }));
}

TEST(SheetCloseButtonDesktopTest, EscapeAndTheCircleCloseTheSheetButNotTheRoomAroundIt)
{
    QWidget sheet;
    int closes = 0;
    auto* button = new SheetCloseButton([&] { ++closes; }, AppLanguage::Resolved::english, &sheet);
    sheet.resize(400, 300);
    button->move(sheet.width() - button->width(), 0);
    sheet.show();
    ASSERT_TRUE(waitFor([&] { return sheet.isActiveWindow(); }));

    xdotool({ "key", "Escape" });
    ASSERT_TRUE(waitFor([&] { return closes == 1; }));

    for (const QPoint room : { QPoint(4, 23), QPoint(23, 42), QPoint(14, 14) })
        clickAt(*button, room);
    clickAt(*button, QPoint(23, 23));
    ASSERT_TRUE(waitFor([&] { return closes == 2; }));
    QApplication::processEvents();
    EXPECT_EQ(closes, 2);
}

} // namespace
} // namespace quorvel

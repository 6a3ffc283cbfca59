// The project list on a real X display with a window manager, driven by xdotool: dragging a row
// with the mouse stores the new order, text dragged over it from a terminal changes nothing, and
// holding a row near the bottom edge scrolls the list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include "Quorvel/Projects/ProjectSettingsWidget.hpp"
#include "tests/Quorvel/Projects/ProjectsFixture.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

const auto* const desktop = test::DesktopApplication::install({});

class ProjectListDesktopTest : public test::ProjectsFixture {
protected:
    void show(int projects, int height)
    {
        for (int index = 0; index < projects; ++index)
            insertProject(index + 1, "Project " + std::to_string(index + 1), "blue", "folder.fill", index);
        announceChange();
        page = ProjectSettingsPage::make({ catalog, services(), [](UsageEvent::Control) {}, clock,
            [] { return AppLanguage::Resolved::english; } });
        widget = std::make_unique<ProjectSettingsWidget>(page);
        widget->resize(500, height);
        widget->move(100, 100);
        widget->show();
        EXPECT_TRUE(test::waitUntil([this] {
            QCoreApplication::processEvents();
            return widget->windowHandle() && widget->windowHandle()->isExposed();
        }));
        QCoreApplication::processEvents();
    }

    ~ProjectListDesktopTest() override
    {
        widget.reset();
        QCoreApplication::processEvents();
    }

    QPoint rowPoint(std::int64_t id, int y) const { return widget->row(id)->mapToGlobal(QPoint(120, y)); }

    // Presses on `from`, moves to `to` and holds the button there; `tick` runs every 20 ms of the
    // drag's own event loop, and the button goes up once it answers true (or after 15 s).
    void drag(QPoint from, QPoint to, const std::function<bool()>& tick)
    {
        QProcess press;
        press.start("/usr/bin/xdotool",
            { "mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "mousedown", "1",
                "mousemove", QString::number(from.x()), QString::number(from.y() + 15), "mousemove",
                QString::number(to.x()), QString::number(to.y() - 5), "mousemove", QString::number(to.x()),
                QString::number(to.y()) });
        bool released = false;
        QProcess release;
        QTimer watch;
        QElapsedTimer elapsed;
        elapsed.start();
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (released)
                return;
            const bool ready = press.state() == QProcess::NotRunning && tick();
            if (!ready && elapsed.elapsed() < 15'000)
                return;
            released = true;
            release.start("/usr/bin/xdotool", { "mouseup", "1" });
        });
        watch.start(20);
        EXPECT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            test::runMainExecutor();
            return released && release.state() == QProcess::NotRunning && !page->reorder().dragging;
        }, std::chrono::seconds(30)));
    }

    std::shared_ptr<ProjectSettingsPage> page;
    std::unique_ptr<ProjectSettingsWidget> widget;
};

TEST_F(ProjectListDesktopTest, DraggingARowWithTheMouseStoresTheNewOrder)
{
    show(3, 400);
    const QPoint last = rowPoint(3, widget->row(3)->height() - 4); // below the last row's midpoint
    drag(rowPoint(1, 10), last, [this] {
        const auto& draft = page->reorder().draft();
        return draft && draft->back().id == 1;
    });
    ASSERT_TRUE(test::waitUntil([this] {
        QCoreApplication::processEvents();
        test::runMainExecutor();
        return storedOrder() == std::vector<std::int64_t> { 2, 3, 1 };
    }));
    EXPECT_EQ(catalogIDs(), (std::vector<std::int64_t> { 2, 3, 1 }));
    EXPECT_EQ(page->reorder().draft(), std::nullopt);
    EXPECT_EQ(widget->rows().back()->project().id, 1);
}

TEST_F(ProjectListDesktopTest, TextDraggedFromATerminalOntoTheListChangesNothing)
{
    show(3, 400);
    // The terminal shows a row's own payload, to the right of the list.
    const test::XvfbDesktop& screen = test::DesktopApplication::desktop();
    const auto terminal = screen.start(
        { "/usr/bin/xterm", "-geometry", "40x15+700+100", "-e", "/bin/sh", "-c", "echo project:3; exec sleep 600" });
    const std::string window = screen.waitForWindow({ "--pid", std::to_string(terminal->pid()) });
    ASSERT_FALSE(window.empty());
    const QPoint target = rowPoint(1, 10);
    // Selects the text from its first character and carries it onto the first row, where the
    // button goes up; the terminal owns the selection then. Again if the text was not shown yet.
    const auto carryTextOntoTheList = [&] {
        screen.xdotool({ "mousemove", "--sync", "--window", window, "3", "5", "mousedown", "1", "mousemove",
            "--sync", "--window", window, "200", "40", "mousemove", "--sync", std::to_string(target.x()),
            std::to_string(target.y()), "mouseup", "1" });
        return test::waitUntil([] {
            QCoreApplication::processEvents();
            return QGuiApplication::clipboard()->text(QClipboard::Selection).contains("project:3");
        }, std::chrono::seconds(2));
    };
    ASSERT_TRUE(test::waitUntil(carryTextOntoTheList, std::chrono::seconds(30)));
    QCoreApplication::processEvents();
    test::runMainExecutor();

    EXPECT_EQ(page->reorder().dragging, std::nullopt);
    EXPECT_EQ(page->reorder().draft(), std::nullopt);
    EXPECT_EQ(storedOrder(), (std::vector<std::int64_t> { 1, 2, 3 }));
    EXPECT_EQ(catalogIDs(), (std::vector<std::int64_t> { 1, 2, 3 }));
    EXPECT_EQ(widget->rows().front()->project().id, 1);
}

TEST_F(ProjectListDesktopTest, HoldingADragNearTheBottomScrollsUntilTheAddButtonShows)
{
    show(20, 260);
    QScrollArea& list = widget->scrollArea();
    QWidget* viewport = list.viewport();
    ASSERT_GT(list.verticalScrollBar()->maximum(), 0);
    const QPoint nearBottom = viewport->mapToGlobal(QPoint(120, viewport->height() - 10));
    const auto addButtonShows = [&] {
        const QRect button(widget->addButton().mapTo(viewport, QPoint()), widget->addButton().size());
        return viewport->rect().contains(button);
    };
    drag(rowPoint(1, 10), nearBottom, [&] {
        // Autoscroll ticks on the virtual clock: one tick each time round.
        clock->advance(0.15);
        test::runMainExecutor();
        return addButtonShows();
    });
    EXPECT_TRUE(addButtonShows());
    EXPECT_GT(list.verticalScrollBar()->value(), 0);
}

} // namespace
} // namespace quorvel

// The timetable on a real X display with a window manager, driven by xdotool: right clicks open a
// context's menu only where they should, and dragging a context's name onto another row asks for
// a merge.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Timetable/DayTimetableWidget.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

const auto* const desktop = test::DesktopApplication::install({});

// A day with three contexts, each working one hour in the morning, shown in a window of its own.
class TimetableDesktopTest : public test::StoreFixture {
protected:
    TimetableDesktopTest()
    {
        for (std::int64_t id = 1; id <= 3; ++id) {
            insertContext({ .id = id, .name = "Context " + std::to_string(id), .lastActivityAt = at(8 + id) });
            insertActivity(id * 10, id, at(7 + id), at(8 + id));
        }
        const Date dayStart = wall(2026, 3, 11);
        const Date dayEnd = wall(2026, 3, 12);
        const AppCalendar calendar = wall.calendar();
        model = std::make_unique<DayTimetable>(DayTimetable::Environment {
            [calendar] { return calendar; }, [] { return AppLanguage::Resolved::english; }, clock,
            std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config"), "co.brenlow.quorvel"), nullptr });
        model->setDate(wall(2026, 3, 11, 13, 30));
        const DayContextLayout layout(store->loadDay(dayStart, dayEnd), dayStart, dayEnd, calendar);
        model->setLayout(layout);
        std::vector<ContextRecord> open; // open rows are shown; today's closed group starts collapsed
        for (const auto& [id, context] : layout.snapshot.contexts)
            open.push_back(context);
        model->setOpenContexts(open);
        widget = std::make_unique<DayTimetableWidget>(*model);
        widget->setContextMenu(
            [this](std::int64_t id) {
                ++menusBuilt;
                std::vector<MenuItem> items;
                for (int index = 0; index < 9; ++index)
                    items.push_back({ .title = "Item " + std::to_string(index) + " of " + std::to_string(id) });
                return items;
            },
            nullptr);
        widget->setMergeDrop([this](std::int64_t source, std::int64_t target) { merge = { source, target }; },
            [] { return false; });
        widget->resize(1000, 600);
        widget->move(100, 100);
        widget->show();
        EXPECT_TRUE(test::waitUntil([this] {
            QCoreApplication::processEvents();
            return widget->windowHandle() && widget->windowHandle()->isExposed();
        }));
        widget->horizontalScrollBar()->setValue(7 * 120);
        QCoreApplication::processEvents();
    }

    ~TimetableDesktopTest() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        widget.reset();
        QCoreApplication::processEvents();
    }

    double at(int hour) const { return wall(2026, 3, 11, hour).secondsSince1970(); }

    // A point of the viewport on screen.
    QPoint screen(QPointF point) const { return widget->viewport()->mapToGlobal(point.toPoint()); }
    // The middle of a context's row: in the name column, or on its bar (its hour of work).
    QPointF namePoint(std::int64_t id) const
    {
        return { 100, model->topHeight() + model->placement().row(id)->y + 36 - widget->verticalScrollBar()->value() };
    }
    QPointF barPoint(std::int64_t id) const
    {
        const double barX = model->nameColumnWidth() + DayTimetable::leadIn + (7.5 + static_cast<double>(id)) * 120;
        return { barX - widget->horizontalScrollBar()->value(), namePoint(id).y() };
    }

    void xdotool(std::vector<std::string> arguments) const
    {
        test::DesktopApplication::desktop().xdotool(std::move(arguments));
    }
    void rightClick(QPoint at) const
    {
        xdotool({ "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "3" });
    }
    // Waits until the events of the display have been handled and a menu shows (or not).
    QMenu* menuAfterClick()
    {
        test::waitUntil(
            [] {
                QCoreApplication::processEvents();
                return QApplication::activePopupWidget() != nullptr;
            },
            std::chrono::seconds(3));
        return widget->contextMenu();
    }

    const test::WallClock wall { "America/New_York" };
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(wall(2026, 3, 11, 13, 30));
    std::unique_ptr<DayTimetable> model;
    std::unique_ptr<DayTimetableWidget> widget;
    int menusBuilt = 0;
    std::optional<std::pair<std::int64_t, std::int64_t>> merge;
};

TEST_F(TimetableDesktopTest, ARightClickOnABarSelectsItsContextAndOpensItsMenu)
{
    rightClick(screen(barPoint(2)));
    QMenu* menu = menuAfterClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions().size(), 9);
    EXPECT_EQ(menu->actions().front()->text(), "Item 0 of 2");
    EXPECT_EQ(model->selection(), ContextSelection::context(2));
    menu->close();

    // A control-click on a name does the same.
    const QPoint name = screen(namePoint(3));
    xdotool({ "mousemove", "--sync", std::to_string(name.x()), std::to_string(name.y()), "keydown", "ctrl", "click", "1",
        "keyup", "ctrl" });
    menu = menuAfterClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().front()->text(), "Item 0 of 3");
    menu->close();
}

TEST_F(TimetableDesktopTest, NoMenuOverTheHeaderOrAScrollBar)
{
    rightClick(screen({ barPoint(2).x(), model->topHeight() / 2 }));
    QScrollBar* bar = widget->horizontalScrollBar();
    bar->setContextMenuPolicy(Qt::NoContextMenu); // its own menu off: the click goes on to the timetable
    rightClick(bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2)));
    EXPECT_EQ(menuAfterClick(), nullptr);
    EXPECT_EQ(menusBuilt, 0);
}

// Drags a context's name with the pointer; once the timetable shows `over` as the target (or,
// without one, once the drag is over the row), the button goes up.
void dragName(TimetableDesktopTest& test, QPoint from, QPoint to, std::optional<std::int64_t> over,
    const DayTimetableWidget& widget)
{
    QProcess press;
    press.start("/usr/bin/xdotool",
        { "mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
            QString::number(from.x() + 30), QString::number(from.y()), "mousemove", QString::number(to.x() - 10),
            QString::number(to.y()), "mousemove", QString::number(to.x()), QString::number(to.y()) });
    bool released = false;
    QProcess release;
    // The drag runs Qt's own event loop: the release is sent from a timer of that loop.
    QTimer watch;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto& drag = widget.drop().drag();
        const bool ready = drag.isActive && press.state() == QProcess::NotRunning && drag.target == over;
        // Past the deadline the button goes up all the same, so that a failing drag ends.
        if (released || (!ready && elapsed.elapsed() < 15'000))
            return;
        released = true;
        release.start("/usr/bin/xdotool", { "mouseup", "1" });
    });
    watch.start(20);
    EXPECT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return released && release.state() == QProcess::NotRunning && !widget.drop().drag().isActive;
    }));
    (void)test;
}

TEST_F(TimetableDesktopTest, DraggingANameOntoAnotherRowAsksForTheMergeButNotOntoItself)
{
    dragName(*this, screen(namePoint(1)), screen(barPoint(3)), 3, *widget);
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return merge.has_value();
    }));
    EXPECT_EQ(merge, (std::pair<std::int64_t, std::int64_t> { 1, 3 }));

    merge.reset();
    const QPoint own = screen(namePoint(2));
    dragName(*this, own, own + QPoint(200, 0), std::nullopt, *widget);
    QCoreApplication::processEvents();
    EXPECT_EQ(merge, std::nullopt);
}

} // namespace
} // namespace quorvel

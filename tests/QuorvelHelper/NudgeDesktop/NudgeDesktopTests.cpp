// The nudge panel on a real X display of the test's own, with a window manager and an xterm the
// user works in: the panel floats above the focused window without taking the focus, its handles
// stop at their limits, and its corner survives a restart and follows the monitors.
#include <algorithm>
#include <memory>
#include <sstream>

#include <boost/asio/io_context.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Nudge/NudgeResizeHandleWidget.hpp"
#include "QuorvelHelper/Nudge/NudgeWindowPanel.hpp"
#include "tests/SharedUI/DesktopApplication.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

const auto* const desktop = test::DesktopApplication::install({});

// Runs the application's events until the condition holds; false after 10 seconds.
bool pump(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::string run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return process.readAllStandardOutput().toStdString();
}

std::uint32_t activeWindow()
{
    const std::string active = test::DesktopApplication::desktop().activeWindow();
    return active.empty() ? 0 : static_cast<std::uint32_t>(std::stoul(active));
}

// The client windows in stacking order, bottom first.
std::vector<std::uint32_t> stacking()
{
    const std::string text = run("xprop", { "-root", "_NET_CLIENT_LIST_STACKING" });
    std::vector<std::uint32_t> windows;
    std::istringstream words(text.substr(std::min(text.size(), text.find('#') + 1)));
    for (std::string word; words >> word;)
        windows.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    return windows;
}

ContextRecord openContext(std::int64_t id, Date now)
{
    ContextRecord record;
    record.id = id;
    record.name = "Context " + std::to_string(id);
    record.latest = "Step " + std::to_string(id);
    record.lastActivityAt = now.adding(-60.0 * id);
    return record;
}

// The always-on nudge over temporary settings, showing three open contexts.
class NudgeDesktopTest : public ::testing::Test {
protected:
    NudgeDesktopTest() { UserDefaults::setStandard(standard); }
    ~NudgeDesktopTest() override
    {
        nudge.reset();
        UserDefaults::setStandard(nullptr);
    }

    test::XvfbDesktop& desktop() { return test::DesktopApplication::desktop(); }

    void showNudge()
    {
        NudgeWindow::Settings settings;
        settings.isRecordingEnabled = true;
        settings.always = true;
        NudgeWindow::Hooks hooks;
        hooks.makePanel = [this](NudgeWindowModel& model, NudgeWindow::ViewActions actions) {
            auto panel = NudgeWindowPanel::make(model, std::move(actions), {},
                { standard, [this] { return clock->now(); }, [] { return AppLanguage::Resolved::english; },
                    [](const std::string&) { return false; } });
            this->panel = dynamic_cast<NudgeWindowPanel*>(panel.get());
            return panel;
        };
        nudge = NudgeWindow::make({ clock, context.get_executor(), center, [settings](Date) { return settings; }, 0.4 },
            std::move(hooks));
        std::vector<ContextRecord> open;
        for (std::int64_t id = 1; id <= 3; ++id)
            open.push_back(openContext(id, clock->now()));
        nudge->report({ open, false, std::nullopt, std::nullopt, false }, std::nullopt, {}, {});
        ASSERT_TRUE(panel);
        ASSERT_TRUE(pump([this] {
            const auto windows = stacking();
            return panel->isVisible() && std::count(windows.begin(), windows.end(), std::uint32_t(panel->winId())) == 1;
        }));
    }

    QPoint global(QWidget& widget, QPointF at) { return widget.mapToGlobal(at.toPoint()); }

    bool isStacked() const
    {
        const auto windows = stacking();
        return std::count(windows.begin(), windows.end(), std::uint32_t(panel->winId())) == 1;
    }

    // Above the other windows, out of the task bar and the pager, on every desktop (openbox keeps
    // that in the desktop number rather than the sticky state).
    void expectFloating() const
    {
        const std::string state = run("xprop", { "-id", QString::number(panel->winId()), "_NET_WM_STATE" });
        for (const char* expected : { "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" })
            EXPECT_NE(state.find(expected), std::string::npos) << expected << " in " << state;
        const std::string desktopNumber = run("xprop", { "-id", QString::number(panel->winId()), "_NET_WM_DESKTOP" });
        EXPECT_NE(desktopNumber.find("4294967295"), std::string::npos) << desktopNumber;
    }

    void xdotool(std::vector<std::string> arguments) { desktop().xdotool(std::move(arguments)); }

    test::TemporaryDirectory root;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> standard
        = std::make_shared<UserDefaults>(SettingsFolder::open(root / "settings", center), "co.brenlow.quorvel.helper");
    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<NudgeWindow> nudge;
    NudgeWindowPanel* panel = nullptr;
};

TEST_F(NudgeDesktopTest, FloatsAboveTheFocusedXtermAndLeavesItFocused)
{
    const auto xterm = desktop().openXterm("NudgeTerm", "work", 200, 200);
    showNudge();
    EXPECT_EQ(activeWindow(), xterm.id);
    const auto windows = stacking();
    const auto position = [&](std::uint32_t id) { return std::find(windows.begin(), windows.end(), id) - windows.begin(); };
    EXPECT_GT(position(static_cast<std::uint32_t>(panel->winId())), position(xterm.id));
    expectFloating();

    // A click on a row selects it; the xterm keeps the focus.
    const NudgeCard card = panel->card().card(); // a copy: the card is laid out anew on every change
    const Rect row = card.rows()[1].frame;
    const QPoint target = global(panel->card(), { card.listFrame().x + 60, card.listFrame().y + row.y + row.height / 2 });
    xdotool({ "mousemove", "--sync", std::to_string(target.x()), std::to_string(target.y()), "click", "1" });
    EXPECT_TRUE(pump([this] { return nudge->model().selection() == std::set<std::int64_t> { 2 }; }));
    EXPECT_EQ(activeWindow(), xterm.id);

    // So does the header's pin button.
    const Rect pin = card.pinButtonFrame();
    const QPoint pinAt = global(panel->card(), { pin.x + pin.width / 2, pin.y + pin.height / 2 });
    xdotool({ "mousemove", "--sync", std::to_string(pinAt.x()), std::to_string(pinAt.y()), "click", "1" });
    QApplication::processEvents();
    EXPECT_EQ(activeWindow(), xterm.id);
}

TEST_F(NudgeDesktopTest, AtTheDefaultCornerThePanelKeepsBelowTheTitleBarThere)
{
    // A window at the screen's top right, where the panel's default corner is: its title bar
    // holds its buttons.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto xterm = desktop().openXterm("NudgeTerm", "work", screen.right() - 600, screen.top());
    const auto client = desktop().geometry(std::to_string(xterm.id));
    ASSERT_GT(client.y, screen.top()); // the title bar above the client area
    showNudge();
    EXPECT_GE(panel->geometry().top(), client.y) << "the panel covers the title bar above " << client.y;
    EXPECT_EQ(panel->geometry().right() - 6 + 1, screen.right() + 1 - 12); // still at the right
    EXPECT_EQ(activeWindow(), xterm.id);
}

TEST_F(NudgeDesktopTest, StaysFloatingWhenShownAgainAfterHiding)
{
    showNudge();
    panel->orderOut();
    ASSERT_TRUE(pump([this] { return !isStacked(); }));
    panel->show();
    ASSERT_TRUE(pump([this] { return panel->isVisible() && isStacked(); }));
    expectFloating();
}

TEST_F(NudgeDesktopTest, DraggingTheRightEdgeStopsAtTheCardLimitsAndTheCornerSurvivesARestart)
{
    showNudge();
    const QRect handle = panel->handle(NudgePanelGeometry::Handle::right).geometry();
    const QPoint start = panel->mapToGlobal(handle.center());
    xdotool({ "mousemove", "--sync", std::to_string(start.x()), std::to_string(start.y()), "mousedown", "1" });
    xdotool({ "mousemove", "--sync", std::to_string(start.x() - 400), std::to_string(start.y()) });
    EXPECT_TRUE(pump([this] { return panel->card().width() == 300; })) << panel->card().width();
    xdotool({ "mousemove", "--sync", std::to_string(start.x() - 200), std::to_string(start.y()) });
    xdotool({ "mouseup", "1" });
    EXPECT_TRUE(pump([this] { return standard->string(ContextSettings::Keys::nudgeWindowSize).has_value(); }));
    EXPECT_TRUE(pump([this] { return panel->card().width() == 300; })); // the left edge did not move
    const QRect before = panel->geometry();

    // A new helper shows the card at the same corner with the stored size.
    nudge.reset();
    panel = nullptr;
    showNudge();
    EXPECT_TRUE(pump([&] { return panel->geometry() == before; })) << panel->geometry().x() << "," << panel->geometry().y();
    EXPECT_TRUE(nudge->model().fillsWindow());
}

TEST_F(NudgeDesktopTest, DraggingAnEmptySpotMovesThePanelAndStoresItsCorner)
{
    showNudge();
    const QRect before = panel->geometry();
    const QPoint start = panel->card().mapToGlobal(QPoint(20, 20)); // the title: no control claims it
    nudge->model().setSelection({ 1 });
    xdotool({ "mousemove", "--sync", std::to_string(start.x()), std::to_string(start.y()), "mousedown", "1" });
    // The press clears the selection and hands the move to the window manager.
    ASSERT_TRUE(pump([this] { return nudge->model().selection().empty(); }));
    QApplication::processEvents();
    xdotool({ "mousemove", "--sync", std::to_string(start.x() - 150), std::to_string(start.y() + 100) });
    xdotool({ "mousemove", "--sync", std::to_string(start.x() - 300), std::to_string(start.y() + 200) });
    xdotool({ "mouseup", "1" });
    EXPECT_TRUE(pump([&] { return panel->geometry().topLeft() == before.topLeft() + QPoint(-300, 200); }))
        << panel->geometry().x() << "," << panel->geometry().y();
    const std::string corner = std::to_string(before.right() + 1 - 6 - 300) + ".0," + std::to_string(before.top() + 6 + 200) + ".0";
    EXPECT_TRUE(pump([&] { return standard->string(ContextSettings::Keys::nudgeWindowTopRight) == corner; }))
        << standard->string(ContextSettings::Keys::nudgeWindowTopRight).value_or("none");
    EXPECT_EQ(panel->geometry().size(), before.size());
}

TEST_F(NudgeDesktopTest, AStoredCornerOnTheSecondMonitorPlacesTheCardThere)
{
    desktop().setMonitors({ { "LEFT", 0, 0, 960, 1080 }, { "RIGHT", 960, 0, 960, 1080 } });
    ASSERT_TRUE(pump([] { return QGuiApplication::screens().size() == 2; }));
    standard->set(ContextSettings::Keys::nudgeWindowTopRight, "1800.0,200.0");
    showNudge();
    EXPECT_TRUE(pump([this] { return panel->geometry().right() + 1 - 6 == 1800 && panel->geometry().top() + 6 == 200; }))
        << panel->geometry().x() << "," << panel->geometry().y();

    // Once that monitor is gone the corner is dropped for the first monitor's default.
    nudge.reset();
    panel = nullptr;
    run("xrandr", { "--delmonitor", "RIGHT" });
    ASSERT_TRUE(pump([] { return QGuiApplication::screens().size() == 1; }));
    showNudge();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(pump([&] { return panel->geometry().right() + 1 - 6 == available.right() + 1 - 12; }))
        << panel->geometry().x() << " available " << available.right();
}

} // namespace
} // namespace quorvel

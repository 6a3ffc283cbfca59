// The main windows as the app's requests reach them, on the offscreen platform.

#include "Quorvel/App/AppDelegate.hpp"
#include "Quorvel/MainWindow/MainWindow.hpp"

#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/App/HelperLauncher.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

// The windows read the app's standard settings, which are put over a temporary folder.
class AppWindowTest : public testing::Test {
protected:
    AppWindowTest()
    {
        UserDefaults::setStandard(settings.app);
        selection.openWindow = [this] { open(); };
    }
    ~AppWindowTest() override
    {
        for (const auto& window : windows)
            delete window.data();
        UserDefaults::setStandard(nullptr);
    }

    MainWindow* open()
    {
        auto* window = new MainWindow(selection, watchdog());
        windows.emplace_back(window);
        window->show();
        return window;
    }

    HelperWatchdogBanner::Watchdog watchdog()
    {
        return { [this] { return stopped; },
            [this] {
                ++restarts;
                stopped = false;
                center->post(HelperLauncher::watchdogDidChangeNotification);
            },
            center };
    }

    static HelperWatchdogBanner* bannerOf(const MainWindow& window)
    {
        for (auto* child : window.findChildren<QWidget*>()) {
            if (auto* banner = dynamic_cast<HelperWatchdogBanner*>(child))
                return banner;
        }
        return nullptr;
    }

    test::SettingsFixture settings;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    bool stopped = false;
    int restarts = 0;
    MainWindowSelection selection;
    AppDelegate delegate { selection };
    std::vector<QPointer<MainWindow>> windows;
};

TEST_F(AppWindowTest, AContextAskedForWithoutAWindowOpensOneThatShowsIt)
{
    delegate.showContext("42");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->shownContextID(), 42);
    EXPECT_EQ(selection.contextID(), std::nullopt);
    EXPECT_EQ(windows[0]->size(), QSize(MainWindow::defaultWidth, MainWindow::defaultHeight));
}

TEST_F(AppWindowTest, AContextAskedForIsShownInTheFrontWindow)
{
    auto* back = open();
    auto* front = open();
    delegate.showContext("42");
    EXPECT_EQ(windows.size(), 2u);
    EXPECT_EQ(front->shownContextID(), 42);
    EXPECT_EQ(back->shownContextID(), std::nullopt);

    selection.windowActivated(back->selectionWindow());
    delegate.showContext("+7");
    EXPECT_EQ(back->shownContextID(), 7);
    EXPECT_EQ(front->shownContextID(), 42);
}

TEST_F(AppWindowTest, AnEmptyRequestOnlyBringsAWindowAndAMalformedOneNothing)
{
    delegate.showContext("");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->shownContextID(), std::nullopt);
    delegate.showContext("");
    EXPECT_EQ(windows.size(), 1u);

    for (const std::string request : { "x", "4 2", "99999999999999999999", "--1" })
        delegate.showContext(request);
    delegate.showContext(std::nullopt);
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->shownContextID(), std::nullopt);
    EXPECT_EQ(selection.contextID(), std::nullopt);
}

// While the first-run guide is due a request opens no main window; the context waits for the
// window that opens after the guide.
TEST_F(AppWindowTest, WhileOnboardingIsDueARequestOpensNoWindowAndItsContextWaits)
{
    bool complete = false;
    selection.isOnboardingComplete = [&] { return complete; };
    delegate.showContext("42");
    delegate.showContext("");
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(selection.contextID(), 42);
    complete = true;
    open();
    EXPECT_EQ(windows[0]->shownContextID(), 42);
}

TEST_F(AppWindowTest, EveryWindowShowsTheStoppedWatchdogWithARestartButton)
{
    auto* first = open();
    auto* second = open();
    EXPECT_FALSE(bannerOf(*first)->isVisible());

    stopped = true;
    center->post(HelperLauncher::watchdogDidChangeNotification);
    EXPECT_TRUE(bannerOf(*first)->isVisible());
    EXPECT_TRUE(bannerOf(*second)->isVisible());

    bannerOf(*second)->restartButton()->click();
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(bannerOf(*first)->isVisible());
    EXPECT_FALSE(bannerOf(*second)->isVisible());
}

// The helper's request to quit the app, as its relay handler passes it on: the watchdog stands
// down at once, so it starts no helper while the app ends; the termination itself begins on the
// next turn of the event loop, once the handler has returned. A suite of its own, as it leaves
// the app terminating.
class AppQuitMainTest : public AppWindowTest { };

TEST_F(AppQuitMainTest, TheHelpersQuitRequestEndsTheAppOnTheEventLoopsNextTurn)
{
    delegate.quitMain();
    EXPECT_TRUE(HelperLauncher::shared()->expectsTermination);
    EXPECT_FALSE(delegate.isTerminating()) << "the termination began inside the handler";
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.isTerminating());
}

} // namespace
} // namespace quorvel

// The main-app link against real processes: a test installation whose app program is a stand-in
// (tests/QuorvelHelper/app-standin) that records its arguments and runs until a signal ends it.
// Relay messages are caught where the link hands them to the relay.

#include "QuorvelHelper/Shell/MainAppLink.hpp"
#include "QuorvelHelper/Shell/MainAppWatcher.hpp"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <boost/asio/io_context.hpp>

#include "AppSupport/AppChannel.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/TestPaths.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Command = ProcessRelay::Command;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class MainAppLinkTest : public testing::Test {
protected:
    MainAppLinkTest()
    {
        fs::create_directories(app / "bin");
        std::ofstream(app / "Info.json") << R"({"CFBundleIdentifier": ")" << identifier
                                        << R"(", "CFBundleName": "Quorvel", "CFBundleExecutable": "quorvel"})";
        fs::copy_file(test::builtProgram("quorvel-app-standin"), app / "bin" / "quorvel");
        app = fs::canonical(app);
    }
    ~MainAppLinkTest() override
    {
        for (const pid_t pid : link->mainAppProcesses())
            ::kill(pid, SIGKILL);
    }

    std::string launches() const
    {
        std::ifstream file(app / "bin" / "launches.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Lets the link's sleeps pass: moves its clock by one check interval and runs what fell due.
    void passOneCheck()
    {
        clock->advance(MainAppLink::quitCheckInterval);
        test::runReady(context);
    }

    void startTheApp()
    {
        link->openMainApp({});
        ASSERT_TRUE(test::waitUntil([&] { return link->isMainAppRunning(); }));
    }

    const std::string identifier = "co.brenlow.quorvel.linktest" + std::to_string(::getpid());
    test::TemporaryDirectory folder;
    fs::path app = folder / "Quorvel";
    boost::asio::io_context context;
    std::vector<std::pair<Command, std::optional<std::string>>> posts;
    bool terminated = false;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MainAppLink> link = MainAppLink::make({ identifier, app, ProcessLauncher::shared(), nullptr,
        [this](Command command, std::optional<std::string> payload) { posts.emplace_back(command, std::move(payload)); },
        [this] { terminated = true; }, clock, context.get_executor(),
        Runtime::shared().workerExecutor() });
};

TEST_F(MainAppLinkTest, ShowingAContextStartsAnAbsentAppWithTheArgumentAndTellsARunningOneOverTheRelay)
{
    link->showContextInMainApp(42);
    ASSERT_TRUE(test::waitUntil([&] { return launches() == "--show-context=42\n\n"; })) << launches();
    EXPECT_THAT(posts, IsEmpty());

    ASSERT_TRUE(test::waitUntil([&] { return link->isMainAppRunning(); }));
    // Where no journal takes the log, the app's lines go where the helper's go.
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(link->mainAppProcesses().at(0)) + "/fd/2"),
        fs::read_symlink("/proc/self/fd/2"));
    link->showContextInMainApp(42);
    EXPECT_THAT(posts, ElementsAre(Pair(Command::showContext, "42")));
    link->openMainApp({});
    EXPECT_EQ(launches(), "--show-context=42\n\n"); // a running app is brought forward, not started again
}

TEST_F(MainAppLinkTest, AnotherInstalledCopyIsNeitherCountedNorTold)
{
    const fs::path other = folder / "Other" / "Quorvel";
    fs::create_directories(other / "bin");
    fs::copy_file(app / "Info.json", other / "Info.json");
    fs::copy_file(test::builtProgram("quorvel-app-standin"), other / "bin" / "quorvel");
    const auto otherLink = MainAppLink::make({ identifier, fs::canonical(other), ProcessLauncher::shared(), nullptr,
        {}, {}, Runtime::shared().clock(), context.get_executor(), Runtime::shared().workerExecutor() });
    otherLink->openMainApp({});
    ASSERT_TRUE(test::waitUntil([&] { return otherLink->isMainAppRunning(); }));

    EXPECT_FALSE(link->isMainAppRunning());
    link->showContextInMainApp(7); // this copy starts beside the other one
    ASSERT_TRUE(test::waitUntil([&] { return launches() == "--show-context=7\n\n"; })) << launches();
    EXPECT_THAT(posts, IsEmpty());
    for (const pid_t pid : link->mainAppProcesses())
        ::kill(pid, SIGKILL);
    ASSERT_TRUE(test::waitUntil([&] { return !link->isMainAppRunning(); }));
    link->quitAll();
    EXPECT_TRUE(terminated);
    EXPECT_THAT(posts, IsEmpty());
    for (const pid_t pid : otherLink->mainAppProcesses())
        ::kill(pid, SIGKILL);
}

TEST_F(MainAppLinkTest, QuittingBothEndsTheHelperRightAfterTheAppGoes)
{
    startTheApp();
    const pid_t pid = link->mainAppProcesses().at(0);
    link->quitAll();
    test::runReady(context); // the first check finds the app and waits
    EXPECT_THAT(posts, ElementsAre(Pair(Command::quitMain, std::nullopt)));
    EXPECT_FALSE(terminated);
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(test::waitUntil([&] { return !link->isMainAppRunning(); }));
    passOneCheck(); // the checks left find nothing and wait no more
    EXPECT_TRUE(terminated);
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(MainAppLinkTest, QuittingBothEndsTheHelperAfterThirtyChecksWhenTheAppStays)
{
    startTheApp();
    link->quitAll();
    test::runReady(context);
    for (int check = 1; check < MainAppLink::quitChecks; ++check) {
        passOneCheck();
        ASSERT_FALSE(terminated) << "after check " << check;
    }
    passOneCheck();
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(link->isMainAppRunning());
}

TEST_F(MainAppLinkTest, TheWatcherHearsTheAppStartAtTheNextScanAndItsEndAtOnce)
{
    int launched = 0;
    int ended = 0;
    const auto watcher = MainAppWatcher::make(
        { [&] { return link->mainAppProcesses(); }, app / "bin" / "quorvel", clock, context.get_executor() },
        { [&] { ++launched; }, [&] { ++ended; } });
    watcher->start();
    EXPECT_FALSE(watcher->isMainAppRunning());

    startTheApp();
    clock->advance(MainAppWatcher::scanInterval - 0.5);
    context.poll();
    EXPECT_EQ(launched, 0);
    clock->advance(0.5);
    ASSERT_TRUE(test::waitUntil([&] {
        context.poll();
        context.restart();
        return launched == 1;
    }));
    EXPECT_TRUE(watcher->isMainAppRunning());

    ::kill(link->mainAppProcesses().at(0), SIGKILL);
    EXPECT_TRUE(test::waitUntil([&] {
        context.poll();
        context.restart();
        return ended == 1;
    }));
    EXPECT_FALSE(watcher->isMainAppRunning());
    EXPECT_EQ(launched, 1);
}

} // namespace
} // namespace quorvel

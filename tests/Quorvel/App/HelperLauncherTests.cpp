// The helper launcher against real processes: test installations whose helper program is a copy
// of a stand-in (tests/Quorvel/helper-standin) that runs until a signal ends it. Time is a
// virtual clock, so the watchdog's two-second ticks, five-second grace and one-minute limit are
// walked through step by step; processes, /proc and pidfds are real.

#include "Quorvel/App/HelperLauncher.hpp"

#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/LogRecorder.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr const char* refusal = "헬퍼가 짧은 사이에 반복해 종료되어 다시 실행하지 않음";

// The identifier of this test program's installations: its own, so that the installations of
// tests running beside it (and their helpers) are no copies of these.
std::string identifier()
{
    return "co.brenlow.quorvel.test" + std::to_string(::getpid());
}

// Quorvel/{Info.json,bin/} and Quorvel/helper/Quorvel Helper/{Info.json,bin/quorvel-helper}.
HelperLauncher::Installation install(const fs::path& root)
{
    const fs::path helper = root / "helper" / "Quorvel Helper";
    test::writeFile(root / "Info.json",
        R"({"CFBundleIdentifier": ")" + identifier() + R"(", "CFBundleName": "Quorvel", "CFBundleExecutable": "quorvel"})");
    test::writeFile(helper / "Info.json",
        R"({"CFBundleIdentifier": ")" + identifier()
            + R"(.helper", "CFBundleName": "Quorvel Helper", "CFBundleExecutable": "quorvel-helper"})");
    fs::create_directories(root / "bin");
    fs::create_directories(helper / "bin");
    fs::copy_file(test::builtProgram("quorvel-helper-standin"), helper / "bin" / "quorvel-helper");
    return { identifier(), fs::canonical(root), identifier() + ".helper", fs::canonical(helper), "Quorvel Helper" };
}

class HelperLauncherTest : public testing::Test {
protected:
    ~HelperLauncherTest() override
    {
        launcher.reset();
        // What the launcher started outlives it, as the helper outlives the app.
        for (const auto& helper : AppChannel::runningApplications(here.helperIdentifier, here.helperAppURL).here)
            ::kill(helper.pid, SIGKILL);
    }

    std::shared_ptr<HelperLauncher> make(std::shared_ptr<Clock> clock)
    {
        return HelperLauncher::make({ here, standard, build, [this] { return appGranted; }, ProcessLauncher::shared(),
            folder / "config" / "autostart" / "co.brenlow.quorvel.helper.desktop", std::move(clock),
            context.get_executor(), center });
    }

    std::vector<pid_t> helpers(const HelperLauncher::Installation& installation) const
    {
        std::vector<pid_t> pids;
        for (const auto& helper :
            AppChannel::runningApplications(installation.helperIdentifier, installation.helperAppURL).here)
            pids.push_back(helper.pid);
        return pids;
    }
    std::vector<pid_t> ownHelpers() const { return helpers(here); }

    // Moves the virtual clock and runs the ticks that fell due.
    void pass(double seconds)
    {
        clock->advance(seconds);
        test::runReady(context);
    }

    // Waits for exactly one helper of this installation and kills it; answers its pid.
    pid_t killTheHelper()
    {
        EXPECT_TRUE(test::waitUntil([&] { return ownHelpers().size() == 1; }));
        const auto pids = ownHelpers();
        if (pids.empty())
            return 0;
        ::kill(pids.front(), SIGKILL);
        EXPECT_TRUE(test::waitUntil([&] { return ownHelpers().empty(); }));
        return pids.front();
    }

    test::TemporaryDirectory folder;
    const HelperLauncher::Installation here = install(folder / "here" / "Quorvel");
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> standard
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.brenlow.quorvel");
    std::optional<std::string> build = "7";
    bool appGranted = true;
    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<HelperLauncher> launcher = make(clock);
};

TEST_F(HelperLauncherTest, RelaunchesAHelperThatDiesThreeTimesAMinuteThenStopsUntilRestarted)
{
    test::LogRecorder log;
    int watchdogChanges = 0;
    const auto observer = center->addObserver(
        HelperLauncher::watchdogDidChangeNotification, std::nullopt, [&](const Notification&) { ++watchdogChanges; });

    launcher->start(); // nothing runs: the first launch is planned and immediate
    killTheHelper();
    pass(2); // within the grace period after the launch
    EXPECT_TRUE(ownHelpers().empty());

    for (int relaunch = 1; relaunch <= 3; ++relaunch) {
        pass(4);
        EXPECT_EQ(ownHelpers().size(), 1u) << "relaunch " << relaunch;
        killTheHelper();
        pass(2);
    }
    pass(4); // the fourth unplanned launch within the minute is refused
    EXPECT_TRUE(ownHelpers().empty());
    EXPECT_EQ(log.messagesContaining(refusal).size(), 1u);
    EXPECT_TRUE(launcher->isStopped());
    EXPECT_EQ(watchdogChanges, 1);
    pass(120);
    EXPECT_TRUE(ownHelpers().empty());
    EXPECT_EQ(log.messagesContaining(refusal).size(), 1u);

    launcher->restart();
    EXPECT_FALSE(launcher->isStopped());
    EXPECT_EQ(watchdogChanges, 2);
    EXPECT_TRUE(test::waitUntil([&] { return ownHelpers().size() == 1; }));
    // The watchdog ticks again, with a fresh allowance.
    killTheHelper();
    pass(6);
    EXPECT_EQ(ownHelpers().size(), 1u);
}

TEST_F(HelperLauncherTest, EndsOtherCopiesHelpersAtStartButNeverADecoy)
{
    const auto other = install(folder / "other" / "Quorvel");
    const fs::path decoy = folder / "decoy" / "bin" / "quorvel-helper";
    fs::create_directories(decoy.parent_path());
    fs::copy_file(test::builtProgram("quorvel-helper-standin"), decoy);
    test::Subprocess otherHelper({ { (other.helperAppURL / "bin" / "quorvel-helper").string() } });
    test::Subprocess decoyHelper({ { decoy.string() } });
    ASSERT_TRUE(test::waitUntil([&] { return helpers(other).size() == 1; }));

    launcher->start();
    EXPECT_EQ(otherHelper.wait(), -1);
    pass(2); // the other copy's helper has gone: this installation's helper is started
    EXPECT_TRUE(test::waitUntil([&] { return ownHelpers().size() == 1; }));
    EXPECT_FALSE(decoyHelper.wait(std::chrono::milliseconds(200))) << "the decoy got a signal";
}

TEST_F(HelperLauncherTest, AnotherCopysHelperHoldsOffEveryLaunch)
{
    const auto other = install(folder / "other" / "Quorvel");
    launcher->start();
    killTheHelper();
    // Started after this app's start: it is left alone, and no second helper joins it.
    test::Subprocess otherHelper({ { (other.helperAppURL / "bin" / "quorvel-helper").string() } });
    ASSERT_TRUE(test::waitUntil([&] { return helpers(other).size() == 1; }));
    pass(10);
    EXPECT_TRUE(ownHelpers().empty());
    EXPECT_FALSE(otherHelper.wait(std::chrono::milliseconds(100)));
}

TEST_F(HelperLauncherTest, HelperOfAnotherBuildIsReplacedAsAPlannedLaunch)
{
    struct Case {
        std::optional<std::string> recorded;
        bool replaced;
    };
    for (const auto& [recorded, replaced] : std::vector<Case> { { "7", false }, { "6", true }, { std::nullopt, true } }) {
        if (recorded)
            standard->set(here.helperBuildKey(), *recorded);
        else
            standard->removeObject(here.helperBuildKey());
        test::Subprocess running({ { here.helperProgram().string() } });
        ASSERT_TRUE(test::waitUntil([&] { return ownHelpers().size() == 1; }));
        // Another copy of the app runs: only a planned launch may start a helper now.
        const auto otherApp = install(folder / ("app-" + recorded.value_or("none")) / "Quorvel");
        fs::copy_file(test::builtProgram("quorvel-helper-standin"), otherApp.mainAppURL / "bin" / "quorvel");
        test::Subprocess otherAppProcess({ { (otherApp.mainAppURL / "bin" / "quorvel").string() } });

        launcher = make(clock);
        launcher->start();
        if (!replaced) {
            EXPECT_FALSE(running.wait(std::chrono::milliseconds(200))) << "build " << *recorded;
            continue;
        }
        EXPECT_EQ(running.wait(), -1);
        pass(2);
        EXPECT_TRUE(test::waitUntil([&] { return ownHelpers().size() == 1; }));
        EXPECT_NE(ownHelpers(), std::vector<pid_t> { running.pid() });
        killTheHelper();
    }
}

TEST_F(HelperLauncherTest, HelperThatMissedTheScreenRecordingPermissionIsRestartedOnce)
{
    standard->set("helperScreenRecordingGranted", false);
    launcher->start();
    ASSERT_TRUE(test::waitUntil([&] { return ownHelpers().size() == 1; }));
    const pid_t first = ownHelpers().front();
    pass(2); // the mismatch is first seen
    pass(4); // four seconds: not yet more than four
    EXPECT_EQ(ownHelpers(), std::vector<pid_t> { first });
    pass(2);
    EXPECT_TRUE(test::waitUntil([&] { return ownHelpers().empty(); }));
    pass(2); // replaced as a planned launch
    ASSERT_TRUE(test::waitUntil([&] { return ownHelpers().size() == 1; }));
    const pid_t second = ownHelpers().front();
    EXPECT_NE(second, first);
    pass(20); // the helper still reports no permission: no second restart
    EXPECT_EQ(ownHelpers(), std::vector<pid_t> { second });
}

TEST_F(HelperLauncherTest, QuitHelperEndsItWithoutTheWatchdogBringingItBack)
{
    launcher = make(Runtime::shared().clock());
    launcher->start();
    ASSERT_TRUE(test::waitUntil([&] { return ownHelpers().size() == 1; }));
    launcher->expectsTermination = true;
    EXPECT_TRUE(test::runUntilDone(context, launcher->quitHelper()));
    EXPECT_TRUE(ownHelpers().empty());
    launcher->ensureRunning();
    EXPECT_TRUE(ownHelpers().empty());
    // With nothing running there is nothing to wait for.
    EXPECT_TRUE(test::runUntilDone(context, launcher->quitHelper()));
}

// Where no journal takes the log, the helper's lines go where the app's go.
TEST_F(HelperLauncherTest, TheHelperWritesItsLogWhereTheAppWritesItsOwn)
{
    launcher->start();
    ASSERT_TRUE(test::waitUntil([&] { return ownHelpers().size() == 1; }));
    const fs::path helperError = "/proc/" + std::to_string(ownHelpers().front()) + "/fd/2";
    EXPECT_EQ(fs::read_symlink(helperError), fs::read_symlink("/proc/self/fd/2"));
}

TEST_F(HelperLauncherTest, LoginItemIsRegisteredAutomaticallyOnlyOnce)
{
    int changes = 0;
    const auto observer = center->addObserver(
        HelperLauncher::loginItemDidChangeNotification, std::nullopt, [&](const Notification&) { ++changes; });

    launcher->autoRegisterLoginItem(); // recording is off
    EXPECT_EQ(launcher->loginItemStatus(), AutostartEntry::Status::notRegistered);
    EXPECT_EQ(changes, 0);

    standard->set("recordingEnabled", true);
    launcher->autoRegisterLoginItem();
    EXPECT_EQ(launcher->loginItemStatus(), AutostartEntry::Status::enabled);
    EXPECT_TRUE(standard->boolean("didTryLoginItemAutoRegistration"));
    EXPECT_EQ(changes, 1);

    EXPECT_TRUE(launcher->setLoginItemEnabled(false));
    launcher->autoRegisterLoginItem();
    EXPECT_EQ(launcher->loginItemStatus(), AutostartEntry::Status::notRegistered);
    EXPECT_EQ(changes, 2);

    // A failure is answered, and announced all the same.
    fs::remove(here.helperProgram());
    EXPECT_FALSE(launcher->setLoginItemEnabled(true));
    EXPECT_EQ(changes, 3);
}

} // namespace
} // namespace quorvel

#include "Quorvel/Updates/AppUpdater.hpp"

#include <chrono>
#include <functional>
#include <iterator>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "Foundation/VirtualClock.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/AppSupport/Updates/UpdatePublisher.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Phase = AppUpdater::Phase;

// The app's updater over the loopback publisher, a virtual clock, settings in a temporary folder
// and a stand-in for the helper's launcher whose end the test lets happen.
class AppUpdaterTest : public test::UpdatePublisher {
protected:
    AppUpdaterTest()
    {
        const auto archive = bundleArchive(test::updateIdentifier, "200");
        publish("/Quorvel-200.tar.xz", test::LoopbackHttpServer::Response::text(200, archive));
        publishFeed({ item("200", "/Quorvel-200.tar.xz", archive, archive.size()) });
        updater->start();
    }

    std::shared_ptr<AppUpdater> makeUpdater()
    {
        AppUpdater::Helper helper {
            [this](bool expected) { helperEndExpected = expected; },
            [this]() -> boost::asio::awaitable<bool> {
                ++helperQuits;
                while (!helperEnded)
                    co_await clock->sleep(0.1, {});
                co_return true;
            },
            [this] {
                helperEndExpected = false;
                ++plannedHelperStarts;
            },
        };
        return AppUpdater::make({ service(), settings, clock, context.get_executor(), std::move(helper),
            [this](const fs::path& installation) { relaunched = installation; }, [this] { ++windowsShown; } });
    }

    // Runs the main loop (moving the virtual clock on a little each turn) until `done` holds.
    std::size_t besideInstallationCount() const
    {
        return static_cast<std::size_t>(std::distance(
            fs::directory_iterator(installation.parent_path()), fs::directory_iterator()));
    }

    bool pump(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            context.run_for(std::chrono::milliseconds(10));
            context.restart();
            clock->advance(0.1);
        }
        return true;
    }

    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    test::TemporaryDirectory settingsFolder;
    std::shared_ptr<UserDefaults> settings = std::make_shared<UserDefaults>(
        SettingsFolder::open(settingsFolder / "settings", NotificationCenter::make()), "co.brenlow.quorvel");
    bool helperEnded = false;
    bool helperEndExpected = false;
    int helperQuits = 0;
    int plannedHelperStarts = 0;
    int windowsShown = 0;
    std::optional<fs::path> relaunched;
    std::shared_ptr<AppUpdater> updater = makeUpdater();
};

TEST_F(AppUpdaterTest, AScheduledCheckOnlyRecordsTheVersionAndSkippedBuildsWaitForTheUser)
{
    EXPECT_TRUE(updater->isEnabled());
    EXPECT_TRUE(updater->canCheckForUpdates());
    clock->advance(AppUpdater::firstCheckDelay - 1);
    context.run_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(updater->availableVersion());
    ASSERT_TRUE(pump([this] { return updater->availableVersion() == "1.200"; }));
    EXPECT_EQ(updater->state().phase, Phase::idle);
    EXPECT_EQ(windowsShown, 0);

    // The user's check offers it; while it runs no second one starts.
    updater->checkForUpdates();
    EXPECT_FALSE(updater->canCheckForUpdates());
    EXPECT_EQ(updater->state().phase, Phase::checking);
    EXPECT_EQ(windowsShown, 1);
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::offer; }));
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_EQ(updater->state().item->shortVersion, "1.200");

    // Later keeps the version; Skip forgets it, also for the next day's check.
    updater->later();
    EXPECT_EQ(updater->state().phase, Phase::idle);
    EXPECT_EQ(updater->availableVersion(), "1.200");
    updater->checkForUpdates();
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::offer; }));
    updater->skip();
    EXPECT_FALSE(updater->availableVersion());
    EXPECT_EQ(settings->string(AppUpdater::skippedVersionKey), "200");
    clock->advance(AppUpdater::checkInterval);
    ASSERT_TRUE(pump([this] { return updater->canCheckForUpdates(); }));
    context.run_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(updater->availableVersion());
    updater->checkForUpdates();
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::offer; }));
    EXPECT_EQ(updater->availableVersion(), "1.200");
}

TEST_F(AppUpdaterTest, InstallEndsTheHelperThenSwapsTheBuildAndRelaunches)
{
    updater->checkForUpdates();
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::offer; }));
    updater->install();
    EXPECT_FALSE(updater->canCheckForUpdates());
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::installing && helperQuits == 1; }));
    EXPECT_TRUE(updater->isEndingHelperForInstall());
    EXPECT_TRUE(helperEndExpected);
    EXPECT_EQ(test::contentsOf(installation / "bin" / "quorvel"), "old program"); // nothing before the helper ends

    helperEnded = true;
    ASSERT_TRUE(pump([this] { return relaunched.has_value(); }));
    EXPECT_EQ(*relaunched, installation);
    EXPECT_EQ(test::contentsOf(installation / "bin" / "quorvel"), "new program");
    EXPECT_EQ(plannedHelperStarts, 0);
}

TEST_F(AppUpdaterTest, AnAbortWhileTheHelperEndsStartsItAgainAndInstallsNothing)
{
    updater->checkForUpdates();
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::offer; }));
    updater->install();
    ASSERT_TRUE(pump([this] { return helperQuits == 1; }));
    updater->aborted("The disk is full");
    EXPECT_FALSE(updater->isEndingHelperForInstall());
    EXPECT_FALSE(helperEndExpected);
    EXPECT_EQ(plannedHelperStarts, 1);
    EXPECT_EQ(updater->state().phase, Phase::failed);
    EXPECT_EQ(updater->state().failure, "The disk is full");

    helperEnded = true;
    context.run_for(std::chrono::milliseconds(300));
    clock->advance(1);
    context.run_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(relaunched);
    EXPECT_EQ(test::contentsOf(installation / "bin" / "quorvel"), "old program");
}

TEST_F(AppUpdaterTest, ATamperedArchiveFailsBeforeTheHelperIsTouched)
{
    const auto archive = bundleArchive(test::updateIdentifier, "200");
    publishFeed({ item("200", "/Quorvel-200.tar.xz", archive + "x", archive.size()) });
    updater->checkForUpdates();
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::offer; }));
    updater->install();
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::failed; }));
    EXPECT_FALSE(updater->state().failure.empty());
    EXPECT_EQ(helperQuits, 0);
    EXPECT_EQ(plannedHelperStarts, 0);
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_EQ(test::contentsOf(installation / "bin" / "quorvel"), "old program");
}

TEST_F(AppUpdaterTest, CancellingTheDownloadReturnsToTheOffer)
{
    publish("/Quorvel-200.tar.xz", test::LoopbackHttpServer::Response::hanging());
    updater->checkForUpdates();
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::offer; }));
    updater->install();
    EXPECT_EQ(updater->state().phase, Phase::downloading);
    context.run_for(std::chrono::milliseconds(200));
    updater->cancel();
    ASSERT_TRUE(pump([this] { return updater->state().phase == Phase::offer; }));
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_EQ(helperQuits, 0);
    EXPECT_EQ(besideInstallationCount(), 1u); // the attempt's workspace is gone
}

TEST(AppUpdaterOffTest, WithoutAConfigurationNothingIsCheckedOrOffered)
{
    boost::asio::io_context context;
    const auto clock = std::make_shared<VirtualClock>();
    int windows = 0;
    const auto updater = AppUpdater::make({ std::nullopt, nullptr, clock, context.get_executor(), {}, {}, [&] { ++windows; } });
    updater->start();
    EXPECT_FALSE(updater->isEnabled());
    EXPECT_FALSE(updater->canCheckForUpdates());
    updater->checkForUpdates();
    clock->advance(AppUpdater::firstCheckDelay + 1);
    context.run_for(std::chrono::milliseconds(50));
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(updater->state().phase, Phase::idle);
}

} // namespace
} // namespace quorvel

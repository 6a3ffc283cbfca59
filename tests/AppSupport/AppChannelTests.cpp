#include "AppSupport/AppChannel.hpp"

#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The test program has no bundle, so it acts as the app "co.brenlow.quorvel"; its standard
// defaults are put over a temporary settings folder.
class AppChannelTest : public testing::Test {
protected:
    void SetUp() override { UserDefaults::setStandard(standard); }
    void TearDown() override { UserDefaults::setStandard(nullptr); }

    test::TemporaryDirectory folder;
    std::shared_ptr<SettingsFolder> settings = SettingsFolder::open(folder / "settings", NotificationCenter::make());
    std::shared_ptr<UserDefaults> standard = std::make_shared<UserDefaults>(settings, "co.brenlow.quorvel");
    std::shared_ptr<UserDefaults> helperSide = std::make_shared<UserDefaults>(settings, "co.brenlow.quorvel.helper");
};

TEST_F(AppChannelTest, SharedSuiteIsTheHelpersDomainBesideTheStandardOne)
{
    ASSERT_FALSE(AppChannel::isHelper());
    const auto shared = AppChannel::sharedDefaults();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->domainName(), "co.brenlow.quorvel.helper");
    EXPECT_EQ(AppChannel::sharedDefaults(), shared);

    helperSide->set("recordingPaused", true);
    helperSide->set("flowText", "yes");
    EXPECT_EQ(AppChannel::sharedBool("recordingPaused"), true);
    EXPECT_EQ(AppChannel::sharedBool("flowText"), std::nullopt);
    EXPECT_EQ(AppChannel::sharedBool("missing"), std::nullopt);

    // Without the peer suite the standard defaults do not see the helper's values.
    EXPECT_FALSE(standard->object("recordingPaused"));
    AppChannel::addPeerSuite();
    EXPECT_EQ(standard->boolean("recordingPaused"), true);
}

TEST_F(AppChannelTest, LaunchTimeReaders)
{
    EXPECT_FALSE(isOnboardingComplete());
    standard->set("onboardingState", "complete");
    EXPECT_FALSE(isOnboardingComplete());
    standard->set("onboardingState", "completed");
    EXPECT_TRUE(isOnboardingComplete());

    EXPECT_FALSE(recordedHelperBuild());
    standard->set(AppChannel::identity().helperBuildKey(), "41");
    EXPECT_EQ(recordedHelperBuild(), "41");
    // Without a bundle there is no build, so recording one removes the record.
    recordHelperBuild();
    EXPECT_FALSE(recordedHelperBuild());

    // Without a server address there is one sync switch, on, that cannot be turned off.
    EXPECT_TRUE(AppChannel::isSyncOn());
    AppChannel::setSyncOn(false);
    EXPECT_TRUE(AppChannel::isSyncOn());
}

TEST_F(AppChannelTest, CalendarFollowsTheAppLanguage)
{
    standard->set("appLanguage", "ko");
    EXPECT_EQ(AppChannel::calendar().localeIdentifier(), "ko_KR");
    standard->set("appLanguage", "en");
    EXPECT_EQ(AppChannel::calendar().localeIdentifier(), "en_US");
}

TEST(AppChannel, InstallationProgramsAreTheThreeOfThisInstallation)
{
    for (const auto& program : AppChannel::identity().programs())
        EXPECT_TRUE(AppChannel::isInstallationProgram(program)) << program;
    EXPECT_FALSE(AppChannel::isInstallationProgram("/usr/bin/dbus-send"));
    EXPECT_FALSE(AppChannel::isInstallationProgram(AppChannel::mainAppURL() / "bin" / "quorvel-other"));
}

TEST(AppChannel, AppNamesComeFromDesktopEntriesAndOurOwnBundles)
{
    test::TemporaryDirectory data;
    fs::create_directories(data / "applications");
    std::ofstream(data / "applications" / "org.example.Editor.desktop")
        << "[Desktop Entry]\nType=Application\nName=Example Editor\n";
    // The entries are read at the first lookup of the process.
    const test::ScopedEnvironment environment(
        { { "XDG_DATA_HOME", data.path().string() }, { "XDG_DATA_DIRS", (data / "none").string() } });
    EXPECT_EQ(AppChannel::appName("org.example.Editor"), "Example Editor");
    EXPECT_EQ(AppChannel::appName("org.example.Missing"), std::nullopt);
    EXPECT_EQ(AppChannel::appName("co.brenlow.quorvel"), "Quorvel");
    EXPECT_EQ(AppChannel::appName("co.brenlow.quorvel.helper"), "Quorvel Helper");
    EXPECT_EQ(AppChannel::appName(""), std::nullopt);
}

TEST(AppChannel, RunningApplicationsAreSplitByTheirBundlesPlace)
{
    test::TemporaryDirectory folder;
    const auto install = [&](const fs::path& root) {
        fs::create_directories(root / "bin");
        std::ofstream(root / "Info.json")
            << R"({"CFBundleIdentifier": "co.example.sleeper", "CFBundleExecutable": "sleeper"})";
        fs::copy_file("/bin/sleep", root / "bin" / "sleeper");
        fs::copy_file("/bin/sleep", root / "bin" / "other-program");
        return root;
    };
    const auto here = install(folder / "one" / "Sleeper");
    const auto there = install(folder / "two" / "Sleeper");
    test::Subprocess first({ { (here / "bin" / "sleeper").string(), "30" } });
    test::Subprocess second({ { (there / "bin" / "sleeper").string(), "30" } });
    test::Subprocess notTheApp({ { (here / "bin" / "other-program").string(), "30" } });

    const auto running = AppChannel::runningApplications("co.example.sleeper", here / "." / "");
    EXPECT_EQ(running.here, (std::vector<AppChannel::RunningApplication> { { first.pid(), here } }));
    EXPECT_EQ(running.elsewhere, (std::vector<AppChannel::RunningApplication> { { second.pid(), there } }));
    EXPECT_TRUE(AppChannel::runningApplications("co.example.other", here).here.empty());
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

class AppChannelFlowTest : public AppChannelTest {
protected:
    // Working time all day but the last minute, every day, so that "now" is working time.
    static WorkSchedule allDay()
    {
        WorkSchedule schedule = WorkSchedule::standard();
        for (auto& day : schedule.days)
            day = { true, 0, WorkSchedule::lastMinute, {} };
        return schedule;
    }

    void SetUp() override
    {
        AppChannelTest::SetUp();
        // The last minute of the day is outside working time; keep "now" away from it.
        const int minute = AppCalendar("en_US", "UTC").components(Date::now()).hour * 60
            + AppCalendar("en_US", "UTC").components(Date::now()).minute;
        zone.emplace(minute >= 1430 ? "Asia/Seoul" : "UTC");
    }

    std::optional<test::ScopedTimeZone> zone;
};

TEST_F(AppChannelFlowTest, OverrideIsStoredAsJsonDataInTheSharedSuite)
{
    EXPECT_FALSE(AppChannel::flowOverride());
    AppChannel::setFlowOverride(FlowOverride::off(Date(1'700'000'000)));
    EXPECT_TRUE(helperSide->data("flowOverride"));
    EXPECT_EQ(AppChannel::flowOverride(), FlowOverride::off(Date(1'700'000'000)));
    AppChannel::setFlowOverride(std::nullopt);
    EXPECT_FALSE(helperSide->object("flowOverride"));

    helperSide->set("flowOverride", Bytes { '{', '}' });
    EXPECT_FALSE(AppChannel::flowOverride());
    helperSide->set("flowOverride", "{\"on\":{\"since\":0}}"); // text, not data
    EXPECT_FALSE(AppChannel::flowOverride());
}

TEST_F(AppChannelFlowTest, ScheduleReadersFallBackToTheirDefaults)
{
    EXPECT_TRUE(AppChannel::isWorkScheduleEnabled());
    standard->set("workScheduleEnabled", "no");
    EXPECT_TRUE(AppChannel::isWorkScheduleEnabled());
    standard->set("workScheduleEnabled", false);
    EXPECT_FALSE(AppChannel::isWorkScheduleEnabled());

    EXPECT_EQ(AppChannel::workSchedule(), WorkSchedule::standard());
    standard->set("workSchedule", Bytes { '[', ']' });
    EXPECT_EQ(AppChannel::workSchedule(), WorkSchedule::standard());
    AppChannel::saveWorkSchedule(allDay());
    EXPECT_EQ(AppChannel::workSchedule(), allDay());
}

TEST_F(AppChannelFlowTest, SwitchingFlowModeStoresTheToggleOnlyWhenItChanges)
{
    standard->set("workScheduleEnabled", false);
    EXPECT_FALSE(AppChannel::currentFlowState().isOn());
    EXPECT_FALSE(AppChannel::setFlowMode(false));
    EXPECT_FALSE(AppChannel::flowOverride());

    EXPECT_TRUE(AppChannel::setFlowMode(true));
    ASSERT_TRUE(AppChannel::flowOverride());
    EXPECT_TRUE(AppChannel::flowOverride()->isOn());
    const auto state = AppChannel::currentFlowState();
    EXPECT_TRUE(state.isOn());
    EXPECT_TRUE(state.isManual);
    EXPECT_FALSE(AppChannel::setFlowMode(true));

    // Turning a manual on off hands control back to the schedule: the override goes.
    EXPECT_TRUE(AppChannel::setFlowMode(false));
    EXPECT_FALSE(AppChannel::flowOverride());

    // In working time, turning flow off stores an off override until the end of working time.
    standard->set("workScheduleEnabled", true);
    AppChannel::saveWorkSchedule(allDay());
    EXPECT_EQ(AppChannel::currentFlowState().phase, FlowState::Phase::on);
    EXPECT_TRUE(AppChannel::setFlowMode(false));
    ASSERT_TRUE(AppChannel::flowOverride());
    EXPECT_FALSE(AppChannel::flowOverride()->isOn());
    EXPECT_TRUE(AppChannel::currentFlowState().isManual);
}

TEST_F(AppChannelFlowTest, SettlingKeepsOnlyAManualOnRedatedToNow)
{
    AppChannel::saveWorkSchedule(allDay());
    AppChannel::setFlowOverride(FlowOverride::off(Date::now().adding(3600)));
    ASSERT_EQ(AppChannel::currentFlowState().phase, FlowState::Phase::off);
    AppChannel::settleFlowOverride();
    EXPECT_FALSE(AppChannel::flowOverride());

    standard->set("workScheduleEnabled", false);
    const Date since = Date::now().adding(-3600);
    AppChannel::setFlowOverride(FlowOverride::on(since));
    AppChannel::settleFlowOverride();
    ASSERT_TRUE(AppChannel::flowOverride());
    EXPECT_TRUE(AppChannel::flowOverride()->isOn());
    EXPECT_GT(AppChannel::flowOverride()->date(), since.adding(3000));
}

} // namespace
} // namespace quorvel

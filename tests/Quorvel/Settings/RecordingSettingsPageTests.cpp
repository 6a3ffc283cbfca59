// The recording page and its login-item rows over real settings files, a launcher double and the
// real launcher with a test installation's autostart entry; the page drawn offscreen.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Recording/BlockedAppSeeding.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Quorvel/App/HelperLauncher.hpp"
#include "Quorvel/Settings/LoginItemRows.hpp"
#include "Quorvel/Settings/RecordingSettingsPage.hpp"
#include "Quorvel/Settings/RecordingSettingsWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using RecordingKeys = RecordingSettingsPage::Keys;
using Status = AutostartEntry::Status;

// The launcher as the rows see it, recording what they asked of it.
struct LauncherDouble {
    Status status = Status::enabled;
    bool helperEnds = true;
    bool registrationWorks = true;
    std::vector<std::string> calls;

    LoginItemRows::Launcher launcher()
    {
        return {
            [this] { return status; },
            [this](bool enabled) {
                calls.push_back(enabled ? "register" : "unregister");
                if (registrationWorks)
                    status = enabled ? Status::enabled : Status::notRegistered;
                return registrationWorks;
            },
            [this]() -> boost::asio::awaitable<bool> {
                calls.push_back("quit");
                co_return helperEnds;
            },
            [this](bool expects) { calls.push_back(expects ? "expect" : "unexpect"); },
            [this] { calls.push_back("planned launch"); },
        };
    }
};

class RecordingSettingsPageTest : public testing::Test {
protected:
    RecordingSettingsPage::Sources sources()
    {
        return { settings.app, settings.shared, [this] { actions.push_back("seed"); },
            [this] { actions.push_back("requestPermissions"); }, [this] { actions.push_back("autoRegister"); },
            [] { return AppLanguage::Resolved::english; } };
    }

    test::SettingsFixture settings;
    std::vector<std::string> actions;
    RecordingSettingsPage page { sources() };
};

TEST_F(RecordingSettingsPageTest, WithNothingStoredRecordingIsOffEveryTenSecondsAndQuitIsConfirmed)
{
    EXPECT_FALSE(page.isEnabled());
    EXPECT_EQ(page.shownInterval(), 10);
    EXPECT_TRUE(page.confirmsQuit());

    std::vector<std::string> titles;
    for (const auto& option : page.intervalOptions())
        titles.push_back(option.title);
    EXPECT_EQ(titles, (std::vector<std::string> { "5 s", "10 s", "20 s", "30 s", "1 min" }));
    EXPECT_EQ(RecordingSettingsPage::intervalTitle(60, AppLanguage::Resolved::korean), "1분");
    EXPECT_EQ(RecordingSettingsPage::intervalTitle(30, AppLanguage::Resolved::korean), "30초");
}

TEST_F(RecordingSettingsPageTest, AnIntervalOutsideTheChoicesShowsTenAndStaysStored)
{
    const std::vector<std::pair<SettingsValue, int>> cases { { 15, 10 }, { std::string("20"), 10 }, { 0, 10 }, { 60, 60 },
        { 5, 5 } };
    for (const auto& [stored, shown] : cases) {
        settings.app->set(RecordingKeys::captureInterval, stored);
        EXPECT_EQ(page.shownInterval(), shown);
    }
    settings.app->set(RecordingKeys::captureInterval, 15);
    EXPECT_EQ(page.shownInterval(), 10);
    EXPECT_EQ(settings.app->integer(RecordingKeys::captureInterval), 15);
    page.chooseInterval(20);
    EXPECT_EQ(settings.app->integer(RecordingKeys::captureInterval), 20);
}

TEST_F(RecordingSettingsPageTest, TheQuitSwitchWritesTheHelpersDomainOnly)
{
    page.setConfirmsQuit(false);
    EXPECT_TRUE(settings.shared->boolean(RecordingKeys::skipsQuitConfirmation));
    EXPECT_EQ(settings.app->object(RecordingKeys::skipsQuitConfirmation), std::nullopt);
    std::ifstream file(settings.folder->path() / "co.brenlow.quorvel.helper.json");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(R"("skipsQuitConfirmation")"), std::string::npos) << text;
    EXPECT_FALSE(page.confirmsQuit());
    page.setConfirmsQuit(true);
    EXPECT_EQ(settings.shared->object(RecordingKeys::skipsQuitConfirmation), SettingsValue(false));
}

TEST_F(RecordingSettingsPageTest, OnlyATurnOnSeenWhileShownStartsTheFirstRecordingSteps)
{
    settings.app->set(RecordingKeys::recordingEnabled, true);
    page.pageShown(); // on when the page came up: nothing runs
    page.settingsChanged();
    EXPECT_TRUE(actions.empty());

    page.setEnabled(false);
    page.settingsChanged();
    EXPECT_TRUE(actions.empty());

    settings.app->set(RecordingKeys::recordingEnabled, true); // another writer
    page.settingsChanged();
    page.settingsChanged(); // still on: nothing more
    EXPECT_EQ(actions, (std::vector<std::string> { "seed", "requestPermissions", "autoRegister" }));
}

TEST_F(RecordingSettingsPageTest, TurningRecordingOnTwiceSeedsAndRegistersOnce)
{
    test::TemporaryDirectory applications;
    std::ofstream(applications / "com.bitwarden.desktop.desktop") << "[Desktop Entry]\nType=Application\nName=Bitwarden\n";
    int registrations = 0;
    auto sources = this->sources();
    sources.seedBlockedApps = [&] { seedBlockedApps(*settings.app, [&] { return blockedAppCandidates({ applications.path() }); }); };
    sources.autoRegisterLoginItem = [&] {
        if (!settings.app->boolean("didTryLoginItemAutoRegistration") && settings.app->boolean(RecordingKeys::recordingEnabled)) {
            settings.app->set("didTryLoginItemAutoRegistration", true);
            ++registrations;
        }
    };
    RecordingSettingsPage seeded(sources);
    for (int turn = 0; turn < 2; ++turn) {
        seeded.setEnabled(true);
        seeded.settingsChanged();
        if (turn == 0)
            settings.app->set(CaptureSettings::blockedAppBundleIDsKey, std::vector<std::string> {}); // the user cleared it
        seeded.setEnabled(false);
        seeded.settingsChanged();
    }
    EXPECT_EQ(settings.app->stringArray(CaptureSettings::blockedAppBundleIDsKey), std::vector<std::string> {});
    EXPECT_EQ(registrations, 1);
}

class LoginItemRowsTest : public testing::Test {
protected:
    std::shared_ptr<LoginItemRows> make() { return LoginItemRows::make(launcher.launcher(), context.get_executor()); }

    boost::asio::io_context context;
    LauncherDouble launcher;
};

TEST_F(LoginItemRowsTest, OffWithNoHelperUnregistersAndStartsTheHelperAsAPlannedLaunch)
{
    auto rows = make();
    EXPECT_TRUE(rows->isOn());
    rows->change(false);
    EXPECT_TRUE(rows->isChanging());
    test::runReady(context);
    EXPECT_EQ(launcher.calls,
        (std::vector<std::string> { "expect", "quit", "unexpect", "unregister", "planned launch" }));
    EXPECT_FALSE(rows->isOn());
    EXPECT_FALSE(rows->failed());
    EXPECT_FALSE(rows->isChanging());
}

TEST_F(LoginItemRowsTest, AHelperThatDoesNotEndFailsAndStaysRegistered)
{
    launcher.helperEnds = false;
    auto rows = make();
    rows->change(false);
    test::runReady(context);
    EXPECT_EQ(launcher.calls, (std::vector<std::string> { "expect", "quit", "unexpect" }));
    EXPECT_TRUE(rows->failed());
    EXPECT_TRUE(rows->isOn());
    EXPECT_FALSE(rows->isChanging());
}

TEST_F(LoginItemRowsTest, OneChangeAtATimeAndTheToggleShowsWhatTheSystemDid)
{
    launcher.status = Status::notRegistered;
    launcher.registrationWorks = false;
    auto rows = make();
    int notices = 0;
    rows->listeners().add([&] { ++notices; });
    rows->change(true);
    rows->change(true); // while the first runs
    rows->change(false);
    test::runReady(context);
    EXPECT_EQ(launcher.calls, std::vector<std::string> { "register" });
    EXPECT_TRUE(rows->failed());
    EXPECT_FALSE(rows->isOn());
    EXPECT_EQ(notices, 2); // changing, then done

    launcher.registrationWorks = true;
    rows->change(true);
    test::runReady(context);
    EXPECT_FALSE(rows->failed());
    EXPECT_TRUE(rows->isOn());

    launcher.status = Status::notFound; // read back only when asked
    EXPECT_TRUE(rows->isOn());
    rows->refreshStatus();
    EXPECT_FALSE(rows->isOn());
}

// The real launcher over a test installation whose helper is the stand-in.
TEST(LoginItemRowsAutostartTest, OnCreatesTheAutostartEntryAndOffRemovesIt)
{
    test::TemporaryDirectory folder;
    const std::string identifier = "co.brenlow.quorvel.test" + std::to_string(::getpid()) + ".rows";
    const fs::path root = folder / "Quorvel";
    const fs::path helper = root / "helper" / "Quorvel Helper";
    fs::create_directories(helper / "bin");
    std::ofstream(root / "Info.json") << R"({"CFBundleIdentifier": ")" << identifier
                                      << R"(", "CFBundleName": "Quorvel", "CFBundleExecutable": "quorvel"})";
    std::ofstream(helper / "Info.json") << R"({"CFBundleIdentifier": ")" << identifier
                                        << R"(.helper", "CFBundleName": "Quorvel Helper", "CFBundleExecutable": "quorvel-helper"})";
    fs::copy_file(test::builtProgram("quorvel-helper-standin"), helper / "bin" / "quorvel-helper");
    const HelperLauncher::Installation installation { identifier, fs::canonical(root), identifier + ".helper",
        fs::canonical(helper), "Quorvel Helper" };

    test::SettingsFixture settings;
    boost::asio::io_context context;
    const fs::path entry = folder / "autostart" / (identifier + ".helper.desktop");
    auto launcher = HelperLauncher::make({ installation, settings.app, "7", [] { return true; },
        ProcessLauncher::shared(), entry, std::make_shared<VirtualClock>(), context.get_executor(), settings.center });
    auto rows = LoginItemRows::make(LoginItemRows::Launcher::of(launcher), context.get_executor());
    EXPECT_FALSE(rows->isOn());

    rows->change(true);
    test::runReady(context);
    EXPECT_TRUE(rows->isOn());
    EXPECT_TRUE(fs::exists(entry));

    rows->change(false);
    ASSERT_TRUE(test::waitUntil([&] {
        test::runReady(context);
        return !rows->isChanging();
    }));
    EXPECT_FALSE(rows->isOn());
    EXPECT_FALSE(rows->failed());
    EXPECT_FALSE(fs::exists(entry));

    // The helper was started again as an ordinary program; it outlives the rows, as it would the app.
    ASSERT_TRUE(test::waitUntil([&] { return !AppChannel::runningApplications(installation.helperIdentifier, installation.helperAppURL).here.empty(); }));
    for (const auto& running : AppChannel::runningApplications(installation.helperIdentifier, installation.helperAppURL).here)
        ::kill(running.pid, SIGKILL);
}

TEST_F(RecordingSettingsPageTest, ThePageShowsTheFailureLineAndWritesThroughItsControls)
{
    boost::asio::io_context context;
    LauncherDouble launcher;
    launcher.helperEnds = false;
    auto rows = LoginItemRows::make(launcher.launcher(), context.get_executor());
    RecordingSettingsWidget widget(std::make_unique<RecordingSettingsPage>(sources()), rows, settings.center);
    widget.resize(560, 320);
    widget.show();
    QApplication::processEvents();
    EXPECT_TRUE(widget.loginItemSwitch()->isChecked());
    EXPECT_FALSE(widget.loginItemFailure()->isVisible());
    EXPECT_EQ(widget.intervalPicker()->currentText().toStdString(), "10 s");
    EXPECT_TRUE(widget.confirmQuitSwitch()->isChecked());

    widget.loginItemSwitch()->click();
    EXPECT_FALSE(widget.loginItemSwitch()->isEnabled());
    test::runReady(context);
    EXPECT_TRUE(widget.loginItemSwitch()->isEnabled());
    EXPECT_TRUE(widget.loginItemSwitch()->isChecked());
    EXPECT_TRUE(widget.loginItemFailure()->isVisible());
    EXPECT_EQ(widget.loginItemFailure()->text().toStdString(), "The login item could not be changed.");

    widget.intervalPicker()->setCurrentIndex(4);
    widget.intervalPicker()->activated(4); // as a pick in its list does
    EXPECT_EQ(settings.app->integer(RecordingKeys::captureInterval), 60);
    widget.recordSwitch()->click();
    EXPECT_TRUE(settings.app->boolean(RecordingKeys::recordingEnabled));
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !actions.empty(); }));
    EXPECT_EQ(actions, (std::vector<std::string> { "seed", "requestPermissions", "autoRegister" }));

    // Its rows stand on one rounded box, as the other pages' sections do.
    std::vector<GroupBoxWidget*> boxes;
    for (auto* child : widget.findChildren<QWidget*>())
        if (auto* box = dynamic_cast<GroupBoxWidget*>(child))
            boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 1U);
    for (QWidget* control : std::initializer_list<QWidget*> { widget.recordSwitch(), widget.intervalPicker(),
             widget.loginItemSwitch(), widget.loginItemFailure(), widget.confirmQuitSwitch() })
        EXPECT_TRUE(boxes[0]->isAncestorOf(control));
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        QApplication::processEvents();
        test::keepPicture(widget, "SETTINGS_PICTURES", std::string("recording-") + (appearance == Appearance::light ? "light" : "dark"));
    }
    QtTheme::apply(Appearance::light);
}

} // namespace
} // namespace quorvel

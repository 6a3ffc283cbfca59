// The helper program itself, run as its own process from test installations: its program is
// the built quorvel-helper, the app beside it is the relay probe (tests/support/relay-probe),
// and the user's folders are the test's own. Settings and the store are read and written the
// way the app does.

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ContextStorage/FrameDatabase.hpp"
#include "Platform/ProcessTable.hpp"
#include "Platform/SettingsFolder.hpp"
#include "Platform/UserDefaults.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readFile(const fs::path& file)
{
    std::ifstream input(file);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

// The built helper is large: it is linked into the installation where the file system allows.
void install(const fs::path& program, const fs::path& place)
{
    std::error_code error;
    fs::create_hard_link(program, place, error);
    if (error)
        fs::copy_file(program, place);
}

// The store fixture's support folder is the installation's: the data folder's "Quorvel" leads to it.
class HelperProgramTest : public test::StoreFixture {
protected:
    HelperProgramTest()
    {
        const fs::path helper = app / "helper" / "Quorvel Helper";
        fs::create_directories(app / "bin");
        fs::create_directories(helper / "bin");
        std::ofstream(app / "Info.json") << R"({"CFBundleIdentifier": ")" << identifier
                                        << R"(", "CFBundleName": "Quorvel", "CFBundleExecutable": "quorvel"})";
        std::ofstream(helper / "Info.json") << R"({"CFBundleIdentifier": ")" << identifier
                                           << R"(.helper", "CFBundleName": "Quorvel Helper", "CFBundleVersion": "77",)"
                                           << R"( "CFBundleExecutable": "quorvel-helper"})";
        install(test::builtProgram("quorvel-helper-program"), helper / "bin" / "quorvel-helper");
        fs::copy_file(test::builtProgram("quorvel-relay-probe"), app / "bin" / "quorvel");
        helperProgram = fs::canonical(helper / "bin" / "quorvel-helper");
        buildKey = "helperBuild." + fs::canonical(helper).string();
        fs::create_directories(folder / "data");
        fs::create_directory_symlink(storeFile.parent_path(), folder / "data" / "Quorvel");
        helperSettings = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config" / "quorvel"), identifier + ".helper");
    }
    ~HelperProgramTest() override
    {
        for (auto* process : { &first, &second, &mainApp })
            process->reset();
    }

    std::map<std::string, std::optional<std::string>> environment() const
    {
        return { { "HOME", (folder / "home").string() }, { "XDG_DATA_HOME", (folder / "data").string() },
            { "XDG_CONFIG_HOME", (folder / "config").string() }, { "XDG_CACHE_HOME", (folder / "cache").string() },
            { "XDG_DATA_DIRS", (folder / "system").string() }, { "QT_QPA_PLATFORM", "offscreen" },
            { "DISPLAY", display } };
    }
    std::unique_ptr<test::Subprocess> startHelper()
    {
        return std::make_unique<test::Subprocess>(test::Subprocess::Options { { helperProgram.string() }, environment() });
    }
    std::unique_ptr<test::Subprocess> startMainApp()
    {
        auto probe = std::make_unique<test::Subprocess>(
            test::Subprocess::Options { { (app / "bin" / "quorvel").string() }, environment(), true, true });
        const auto ready = probe->readLine();
        EXPECT_TRUE(ready && ready->starts_with("ready ")) << ready.value_or("(nothing)");
        return probe;
    }
    // The helper's recorded build, as the app reads it.
    std::optional<std::string> recordedBuild() const
    {
        return std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config" / "quorvel"), identifier + ".helper")
            ->string(buildKey);
    }
    void setRecording(bool on) { helperSettings->set("recordingEnabled", on); }

    const std::string identifier = "co.brenlow.quorvel.helpertest" + std::to_string(::getpid());
    fs::path app = folder / "install" / "Quorvel";
    fs::path helperProgram;
    std::string buildKey;
    std::optional<std::string> display; // none: no X display
    std::shared_ptr<UserDefaults> helperSettings;
    std::unique_ptr<test::Subprocess> first, second, mainApp;
};

TEST_F(HelperProgramTest, WithNothingToKeepItTheHelperEndsAtOnceWritingNothing)
{
    first = startHelper();
    EXPECT_EQ(first->wait(60s), 0);
    EXPECT_EQ(recordedBuild(), std::nullopt);
}

TEST_F(HelperProgramTest, ASecondHelperOfTheInstallationEndsBeforeWritingItsBuild)
{
    setRecording(true);
    first = startHelper();
    ASSERT_TRUE(test::waitUntil([&] { return recordedBuild() == "77"; }, 60s));
    helperSettings->removeObject(buildKey);

    second = startHelper();
    EXPECT_EQ(second->wait(60s), 0);
    EXPECT_EQ(recordedBuild(), std::nullopt);
    EXPECT_EQ(first->wait(0ms), std::nullopt); // still running

    first->signal(SIGTERM);
    EXPECT_EQ(first->wait(60s), 0);
}

TEST_F(HelperProgramTest, ReturnToContextFromTheAppOpensTheContextsAppAndIgnoresMalformedIDs)
{
    const fs::path probeFolder = folder / "probe";
    fs::create_directories(probeFolder);
    fs::copy_file(test::builtProgram("quorvel-app-standin"), probeFolder / "probe");
    fs::create_directories(folder / "data" / "applications");
    std::ofstream(folder / "data" / "applications" / "org.example.Probe.desktop")
        << "[Desktop Entry]\nType=Application\nName=Probe\nExec=" << (probeFolder / "probe").string()
        << " \"two words\" %U\n";
    FrameDatabase frames(storeFile, [](const std::string&) { return std::string("Probe"); });
    FrameDatabase::Frame frame;
    frame.capturedAt = Date(1'700'035'200);
    frame.segmentPath = "/s/1";
    frame.bundleID = "org.example.Probe";
    frame.inDock = true;
    frame.windowTitle = "notes";
    frames.insertFrame(frame);
    insertContext({ .id = 42 });
    insertJudgment(1, 1'700'035'200, 42, true, value("SELECT id FROM apps WHERE bundle_id = 'org.example.Probe'"));

    mainApp = startMainApp();
    mainApp->writeLine("handle helperStateChanged");
    first = startHelper();
    // The helper reports its permissions to a running app: then it hears the relay.
    const auto state = mainApp->readLine(60s);
    ASSERT_TRUE(state && state->starts_with("command helperStateChanged")) << state.value_or("(nothing)");

    for (const char* payload : { "4a2", "", "99999999999999999999", "+-42" })
        mainApp->writeLine(std::string("post returnToContext ") + payload);
    mainApp->writeLine("post returnToContext");
    mainApp->writeLine("post returnToContextAgain +42"); // the app is not running: nothing
    mainApp->writeLine("post returnToContext +42");
    const fs::path launches = probeFolder / "launches.txt";
    EXPECT_TRUE(test::waitUntil([&] { return readFile(launches) == "two words\n\n"; }, 60s)) << readFile(launches);

    mainApp->writeAndClose(""); // the app quits: nothing keeps the helper running
    EXPECT_EQ(mainApp->wait(60s), 0);
    EXPECT_EQ(first->wait(60s), 0);
    EXPECT_EQ(readFile(launches), "two words\n\n");
    for (const auto& process : ProcessTable::processes(::getuid())) {
        if (process.executable == probeFolder / "probe")
            ::kill(process.pid, SIGKILL);
    }
}

TEST_F(HelperProgramTest, QuittingWhileRecordingFinishesASegmentThatReadsBack)
{
    test::XvfbDesktop desktop;
    const auto notes = desktop.openXterm("Notes", "notes", 100, 100);
    display = desktop.display();
    helperSettings->set("captureIntervalSeconds", std::int64_t { 5 });
    setRecording(true);
    first = startHelper();
    const auto frameCount = [&] {
        try {
            return value("SELECT COUNT(*) FROM frames").value_or(0);
        } catch (const std::exception&) {
            return std::int64_t { 0 }; // the store is busy
        }
    };
    ASSERT_TRUE(test::waitUntil([&] { return frameCount() >= 1; }, 90s));

    first->signal(SIGTERM);
    EXPECT_EQ(first->wait(90s), 0);
    const auto segments = db->query(
        "SELECT DISTINCT segment_path FROM frames", {}, [](const SQLiteConnection::Row& row) { return row.string(0); });
    ASSERT_EQ(segments.size(), 1u);
    test::Subprocess probe({ { "/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                               "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", segments.front() },
        {}, false, true });
    EXPECT_EQ(probe.readLine(), std::to_string(frameCount()));
}

} // namespace
} // namespace quorvel

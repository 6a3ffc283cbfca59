// The `quorvel` program itself on the session bus and the offscreen platform, in a test
// installation of its own: the app, the relay probe as its MCP server (another program of the
// installation) and the helper stand-in as its helper.

#include "AppSupport/AppChannel.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/TestPaths.hpp"

#include <signal.h>
#include <unistd.h>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A hard link where the file system allows one, a copy elsewhere; never a symbolic link, which
// /proc/<pid>/exe would see through.
void install(const fs::path& program, const fs::path& place)
{
    fs::create_directories(place.parent_path());
    std::error_code error;
    fs::create_hard_link(program, place, error);
    if (error)
        fs::copy_file(program, place);
}

class AppProcessTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new test::TemporaryDirectory;
        const fs::path root = fs::canonical(folder->path()) / "Quorvel";
        const fs::path helper = root / "helper" / "Quorvel Helper";
        test::writeFile(root / "Info.json",
            R"({"CFBundleIdentifier": ")" + identifier()
                + R"(", "CFBundleName": "Quorvel", "CFBundleExecutable": "quorvel", "CFBundleVersion": "1"})");
        test::writeFile(helper / "Info.json",
            R"({"CFBundleIdentifier": ")" + identifier()
                + R"(.helper", "CFBundleName": "Quorvel Helper", "CFBundleExecutable": "quorvel-helper"})");
        install(test::builtProgram("quorvel-program"), root / "bin" / "quorvel");
        install(test::builtProgram("quorvel-relay-probe"), root / "bin" / "quorvel-mcp");
        install(test::builtProgram("quorvel-helper-standin"), helper / "bin" / "quorvel-helper");
        // The stand-in reports the screen-recording permission as a helper does, so that the
        // watchdog never replaces it for missing a permission the app has.
        UserDefaults(SettingsFolder::open(folder->path() / "config" / "quorvel", NotificationCenter::make()),
            identifier() + ".helper")
            .set("helperScreenRecordingGranted", SettingsValue(true));
        // A user past the first run: the main window comes at once.
        UserDefaults(SettingsFolder::open(folder->path() / "config" / "quorvel", NotificationCenter::make()), identifier())
            .set("onboardingState", SettingsValue(std::string("completed")));
    }
    static void TearDownTestSuite() { delete folder; }

    ~AppProcessTest() override
    {
        for (const auto& helper : helpers().here)
            ::kill(helper.pid, SIGKILL);
    }

    static std::string identifier() { return "co.brenlow.quorvel.apptest" + std::to_string(::getpid()); }
    static fs::path root() { return fs::canonical(folder->path()) / "Quorvel"; }

    static std::map<std::string, std::optional<std::string>> environment()
    {
        const fs::path home = folder->path();
        return { { "QT_QPA_PLATFORM", "offscreen" }, { "XDG_CONFIG_HOME", (home / "config").string() },
            { "XDG_DATA_HOME", (home / "data").string() }, { "XDG_CACHE_HOME", (home / "cache").string() },
            { "XDG_CONFIG_DIRS", (home / "config-dirs").string() } };
    }

    static AppChannel::RunningApplications helpers()
    {
        return AppChannel::runningApplications(identifier() + ".helper", root() / "helper" / "Quorvel Helper");
    }

    // The app, once it has started its services (the helper it launches last is running).
    std::unique_ptr<test::Subprocess> startApp()
    {
        auto app = std::make_unique<test::Subprocess>(
            test::Subprocess::Options { { (root() / "bin" / "quorvel").string() }, environment() });
        EXPECT_TRUE(test::waitUntil([] { return !helpers().here.empty(); }, std::chrono::seconds(60)));
        return app;
    }

    int startAgain(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command { (root() / "bin" / "quorvel").string() };
        command.insert(command.end(), arguments.begin(), arguments.end());
        return test::Subprocess::run({ command, environment() });
    }

    static bool isRunning(test::Subprocess& process) { return !process.wait(std::chrono::milliseconds(0)).has_value(); }

    static test::TemporaryDirectory* folder;
};

test::TemporaryDirectory* AppProcessTest::folder = nullptr;

TEST_F(AppProcessTest, ALaterStartHandsItsContextToTheRunningAppAndExitsZero)
{
    auto app = startApp();
    EXPECT_EQ(startAgain({ "--show-context=7" }), 0);
    EXPECT_EQ(startAgain({}), 0);
    EXPECT_TRUE(isRunning(*app));
    EXPECT_EQ(helpers().here.size(), 1u);
}

TEST_F(AppProcessTest, QuitMainFromAnInstallationProgramEndsTheAppButNotItsHelper)
{
    auto app = startApp();
    const std::string channel = identifier() + ".relay." + root().string();

    // From outside the installation: ignored.
    ASSERT_EQ(test::Subprocess::run({ { "/usr/bin/dbus-send", "--session", "--type=signal", "/co/brenlow/quorvel/Relay",
                  "co.brenlow.quorvel.Relay.Message", "string:" + channel,
                  "dict:string:string:command,quitMain,sender,1" } }),
        0);
    // The app has looked at that sender once it has taken a later start's request.
    EXPECT_EQ(startAgain({}), 0);
    EXPECT_TRUE(isRunning(*app));

    test::Subprocess server({ { (root() / "bin" / "quorvel-mcp").string() }, environment(), true, true });
    ASSERT_EQ(server.readLine(), "ready " + channel);
    const auto before = helpers().here;
    server.writeLine("post quitMain");
    server.writeLine("flush");
    EXPECT_EQ(server.readLine(), "flushed");
    EXPECT_EQ(app->wait(std::chrono::seconds(30)), 0);

    // The helper is left running as it was: not quit, and none started while the app went down.
    EXPECT_EQ(helpers().here, before);
}

// The helper killed by a signal, then ended with a status of its own: the app's log (its standard
// error, where no journal takes it) tells each end as its wait on the helper gave it, and each
// start again.
TEST_F(AppProcessTest, EveryEndOfTheHelperAndEveryStartAgainIsLogged)
{
    test::Subprocess app({ { (root() / "bin" / "quorvel").string() }, environment(), false, true, true });
    // The lines of the log from now until one holds `text`; empty when none came in time.
    const auto until = [&app](const std::string& text) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto line = app.readLine(std::chrono::seconds(5));
            if (!line)
                continue;
            lines.push_back(*line);
            if (line->find(text) != std::string::npos)
                return lines;
        }
        ADD_FAILURE() << "the log never said \"" << text << "\"; it said:\n" << testing::PrintToString(lines);
        return std::vector<std::string> {};
    };
    const auto pidOf = [](const std::string& line) {
        const auto at = line.rfind("(pid ");
        return at == std::string::npos ? std::string() : line.substr(at + 5, line.find(')', at) - at - 5);
    };
    const auto started = until("The helper is started (pid ");
    ASSERT_FALSE(started.empty());
    const std::string first = pidOf(started.back());
    EXPECT_THAT(started.back(), testing::HasSubstr(identifier() + " [helper]"));

    ::kill(std::stoi(first), SIGKILL);
    EXPECT_FALSE(until("The helper (pid " + first + ") ended with signal 9 (SIGKILL)").empty());
    const auto again = until("The helper is started again (pid ");
    ASSERT_FALSE(again.empty());
    const std::string second = pidOf(again.back());
    EXPECT_NE(second, first);

    // The stand-in leaves on a signal's default action: it ends as that signal's.
    ::kill(std::stoi(second), SIGTERM);
    EXPECT_FALSE(until("The helper (pid " + second + ") ended with signal 15 (SIGTERM)").empty());
    EXPECT_FALSE(until("The helper is started again (pid ").empty());
    app.signal(SIGTERM);
    app.readToEnd(std::chrono::seconds(30)); // what it says as it ends, so that its writes never wait
    EXPECT_EQ(app.wait(std::chrono::seconds(30)), 0);
}

} // namespace
} // namespace quorvel

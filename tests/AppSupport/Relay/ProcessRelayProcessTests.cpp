// The relay between real processes on a session bus of the tests' own: each test builds
// installations whose programs are copies of the relay probe (tests/support/relay-probe), so each
// runs the real identity, channel and sender check of the program it stands for.

#include "AppSupport/Relay/ProcessRelay.hpp"

#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <initializer_list>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A program of an installation, driven line by line.
class Probe {
public:
    Probe(const fs::path& program, const fs::path& home, const std::string& bus)
        : process_({ { program.string() },
            { { "XDG_CONFIG_HOME", (home / "config").string() }, { "XDG_DATA_HOME", (home / "data").string() },
                { "DBUS_SESSION_BUS_ADDRESS", bus } },
            true, true })
    {
        const auto ready = next();
        if (!ready.starts_with("ready "))
            throw std::runtime_error(program.string() + " did not start: " + ready);
        channel_ = ready.substr(6);
    }

    const std::string& channel() const { return channel_; }
    void tell(const std::string& line) { process_.writeLine(line); }

    // The next line the probe printed; fails the test and returns "" when none came.
    std::string next()
    {
        auto line = process_.readLine();
        EXPECT_TRUE(line) << "a probe said nothing in time";
        return line.value_or("");
    }

    // What the probe printed before it settled: everything it had received by then. A sender
    // settles first, so that what it sent has reached the bus before a receiver settles.
    std::vector<std::string> settle()
    {
        tell("flush");
        std::vector<std::string> lines;
        for (auto line = next(); !line.empty() && line != "flushed"; line = next())
            lines.push_back(line);
        return lines;
    }

private:
    test::Subprocess process_;
    std::string channel_;
};

// An installation: Quorvel/{Info.json,bin/quorvel,bin/quorvel-mcp} and
// Quorvel/helper/Quorvel Helper/{Info.json,bin/quorvel-helper}, each program a copy of the probe,
// whose programs run on the bus at `bus`.
class Installation {
public:
    Installation(const fs::path& root, std::string bus)
        : root_(root)
        , bus_(std::move(bus))
    {
        const fs::path helper = root / "helper" / "Quorvel Helper";
        fs::create_directories(root / "bin");
        fs::create_directories(helper / "bin");
        write(root / "Info.json",
            R"({"CFBundleIdentifier": ")" + identifier()
                + R"(", "CFBundleName": "Quorvel", "CFBundleExecutable": "quorvel"})");
        write(helper / "Info.json",
            R"({"CFBundleIdentifier": ")" + identifier()
                + R"(.helper", "CFBundleName": "Quorvel Helper", "CFBundleExecutable": "quorvel-helper"})");
        install(root / "bin" / "quorvel");
        install(root / "bin" / "quorvel-mcp");
        install(helper / "bin" / "quorvel-helper");
    }

    // An identifier of the test's own: an app of the default identifier that another test starts
    // ends every helper of that identifier installed elsewhere, these probes too.
    static std::string identifier() { return "co.brenlow.quorvel.relaytest" + std::to_string(::getpid()); }

    Probe app() const { return Probe(root_ / "bin" / "quorvel", root_, bus_); }
    Probe server() const { return Probe(root_ / "bin" / "quorvel-mcp", root_, bus_); }
    Probe helper() const { return Probe(root_ / "helper" / "Quorvel Helper" / "bin" / "quorvel-helper", root_, bus_); }

private:
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    // A hard link where the file system allows one, a copy elsewhere; never a symbolic link,
    // which /proc/<pid>/exe would see through.
    static void install(const fs::path& program)
    {
        std::error_code error;
        fs::create_hard_link(test::builtProgram("quorvel-relay-probe"), program, error);
        if (error)
            fs::copy_file(test::builtProgram("quorvel-relay-probe"), program);
    }

    fs::path root_;
    std::string bus_;
};

class ProcessRelayProcessTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bus = new test::PrivateBus;
        folder = new test::TemporaryDirectory;
        first = new Installation(*folder / "first" / "Quorvel", bus->address());
        second = new Installation(*folder / "second" / "Quorvel", bus->address());
    }
    static void TearDownTestSuite()
    {
        delete second;
        delete first;
        delete folder;
        delete bus;
    }

    // Lets each probe take in what it was told before anything reaches it over the bus: its input
    // and the bus are read on different threads, so a message could otherwise overtake a line.
    static void takeIn(std::initializer_list<Probe*> probes)
    {
        for (auto* probe : probes)
            EXPECT_TRUE(probe->settle().empty());
    }

    static std::vector<std::string> words(const std::string& line)
    {
        std::istringstream stream(line);
        std::vector<std::string> result;
        for (std::string word; stream >> word;)
            result.push_back(word);
        return result;
    }

    static test::PrivateBus* bus;
    static test::TemporaryDirectory* folder;
    static Installation* first;
    static Installation* second;
};

test::PrivateBus* ProcessRelayProcessTest::bus = nullptr;
test::TemporaryDirectory* ProcessRelayProcessTest::folder = nullptr;
Installation* ProcessRelayProcessTest::first = nullptr;
Installation* ProcessRelayProcessTest::second = nullptr;

TEST_F(ProcessRelayProcessTest, CommandReachesTheOtherProgramsButNotItsSender)
{
    auto app = first->app();
    auto helper = first->helper();
    auto server = first->server();
    EXPECT_EQ(app.channel(), Installation::identifier() + ".relay." + (*folder / "first" / "Quorvel").string());
    EXPECT_EQ(helper.channel(), app.channel());
    EXPECT_EQ(server.channel(), app.channel());

    for (auto* probe : { &app, &helper, &server })
        probe->tell("handle showContext");
    takeIn({ &app, &helper, &server });
    app.tell("post showContext 42");
    const auto ownLines = app.settle();

    for (auto* probe : { &helper, &server }) {
        const auto received = probe->settle();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(words(received[0])[1], "showContext");
        EXPECT_EQ(words(received[0])[2], "42");
    }
    EXPECT_TRUE(ownLines.empty());
    EXPECT_TRUE(app.settle().empty());
}

TEST_F(ProcessRelayProcessTest, ForwardedNotificationIsPostedAgainAsRemoteAndNotEchoed)
{
    auto app = first->app();
    auto helper = first->helper();
    auto server = first->server();
    app.tell("forward ContextStoreDidChange SiteIconFetcherDidSaveIcon");
    helper.tell("forward ContextStoreDidChange SiteIconFetcherDidSaveIcon");
    server.tell("forward ContextStoreDidChange");
    for (auto* probe : { &app, &helper, &server }) {
        probe->tell("observe ContextStoreDidChange");
        probe->tell("observe SiteIconFetcherDidSaveIcon");
    }
    takeIn({ &app, &helper, &server });

    app.tell("notify ContextStoreDidChange");
    EXPECT_EQ(app.settle(), std::vector<std::string> { "notification ContextStoreDidChange -" });
    for (auto* probe : { &helper, &server })
        EXPECT_EQ(
            probe->settle(), std::vector<std::string> { "notification ContextStoreDidChange ProcessRelay.remote" });
    // The others' re-posts did not come back.
    EXPECT_TRUE(app.settle().empty());

    // The server does not forward this name, so it does not post it again either.
    helper.tell("notify SiteIconFetcherDidSaveIcon");
    EXPECT_EQ(helper.settle(), std::vector<std::string> { "notification SiteIconFetcherDidSaveIcon -" });
    EXPECT_EQ(app.settle(), std::vector<std::string> { "notification SiteIconFetcherDidSaveIcon ProcessRelay.remote" });
    EXPECT_TRUE(server.settle().empty());
}

TEST_F(ProcessRelayProcessTest, TwoInstallationsNeverHearEachOther)
{
    auto firstApp = first->app();
    auto firstHelper = first->helper();
    auto secondApp = second->app();
    auto secondHelper = second->helper();
    EXPECT_NE(firstApp.channel(), secondApp.channel());
    for (auto* probe : { &firstApp, &secondApp }) {
        probe->tell("handle frameSaved");
        probe->tell("forward ContextStoreDidChange");
        probe->tell("observe ContextStoreDidChange");
    }
    firstHelper.tell("forward ContextStoreDidChange");
    takeIn({ &firstApp, &secondApp, &firstHelper });

    firstHelper.tell("post frameSaved");
    firstHelper.tell("notify ContextStoreDidChange");
    secondHelper.tell("post frameSaved");
    firstHelper.settle();
    secondHelper.settle();

    const auto firstReceived = firstApp.settle();
    const auto secondReceived = secondApp.settle();
    ASSERT_EQ(firstReceived.size(), 2u);
    EXPECT_EQ(words(firstReceived[0])[1], "frameSaved");
    EXPECT_EQ(firstReceived[1], "notification ContextStoreDidChange ProcessRelay.remote");
    ASSERT_EQ(secondReceived.size(), 1u);
    EXPECT_EQ(words(secondReceived[0])[1], "frameSaved");
}

TEST_F(ProcessRelayProcessTest, SettingsSyncAnnouncesOnceAfterTheLastChange)
{
    auto app = first->app();
    auto helper = first->helper();
    app.tell("sync");
    helper.tell("handle settingsChanged");
    takeIn({ &helper });

    app.tell("write 5");
    const auto wrote = words(app.next());
    ASSERT_EQ(wrote.size(), 2u);
    const auto announced = words(helper.next());
    ASSERT_EQ(announced.size(), 4u);
    EXPECT_EQ(announced[1], "settingsChanged");
    EXPECT_GE(std::stod(announced[3]) - std::stod(wrote[1]), 0.19);
    // One announcement for the burst.
    EXPECT_TRUE(helper.settle().empty());
}

TEST_F(ProcessRelayProcessTest, MessageInjectedFromOutsideTheInstallationIsIgnored)
{
    auto app = first->app();
    auto helper = first->helper();
    app.tell("handle quitMain");
    takeIn({ &app });
    const std::string relay = "co.brenlow.quorvel.Relay.Message";
    ASSERT_EQ(test::Subprocess::run(
                  { { "/usr/bin/dbus-send", "--bus=" + bus->address(), "--type=signal", "/co/brenlow/quorvel/Relay",
                      relay, "string:" + app.channel(), "dict:string:string:command,quitMain,sender,1" } }),
        0);
    EXPECT_TRUE(app.settle().empty());

    helper.tell("post quitMain");
    helper.settle();
    const auto received = app.settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(words(received[0])[1], "quitMain");
}

TEST_F(ProcessRelayProcessTest, TheHelpersModelFailuresReachTheAppWhole)
{
    auto app = first->app();
    auto helper = first->helper();
    app.tell("handle modelFailuresChanged");
    takeIn({ &app });
    helper.tell("fail link timedOut");
    helper.tell("fail D1E2 unreachable");
    helper.tell("fail link");
    for (int command = 0; command < 3; ++command)
        EXPECT_TRUE(app.next().starts_with("command modelFailuresChanged - "));

    app.tell("failures");
    const auto failures = app.next();
    ASSERT_TRUE(failures.starts_with("failures D1E2=")) << failures;
    EXPECT_GT(failures.size(), std::string("failures D1E2=").size());
    EXPECT_EQ(failures.find("link="), std::string::npos) << "the cleared failure is gone from the stored texts";
}

} // namespace
} // namespace quorvel

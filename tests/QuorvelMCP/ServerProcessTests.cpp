// The staged quorvel-mcp as a child process: the official MCP client library drives it through
// its standard-input/output transport (tests/js/mcp-client-check.mjs), and an installation of
// its own shows that its store changes reach the other programs through the relay.

#include "tests/support/NodeTool.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/TestPaths.hpp"

#include "Foundation/Json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(ServerProcessTest, TheOfficialClientLibraryFindsEverythingInPlace)
{
    const auto result = test::runNodeTool("mcp-client-check.mjs", { test::builtProgram("quorvel-mcp-program").string() });
    EXPECT_EQ(result.exitStatus, 0) << result.output;
}

// Quorvel/{Info.json, bin/quorvel (the relay probe), bin/quorvel-mcp (the server)}.
class Installation {
public:
    Installation(const fs::path& home, const Json& info)
        : home_(home)
        , root_(home / "Quorvel")
    {
        fs::create_directories(root_ / "bin");
        std::ofstream(root_ / "Info.json") << info.dump();
        install(test::builtProgram("quorvel-relay-probe"), root_ / "bin" / "quorvel");
        install(test::builtProgram("quorvel-mcp-program"), root_ / "bin" / "quorvel-mcp");
    }

    test::Subprocess start(const char* program) const
    {
        return test::Subprocess({ { (root_ / "bin" / program).string() },
            { { "XDG_CONFIG_HOME", (home_ / "config").string() }, { "XDG_DATA_HOME", (home_ / "data").string() },
                { "XDG_CACHE_HOME", (home_ / "cache").string() } },
            true, true });
    }

private:
    // A hard link where the file system allows one, a copy elsewhere; never a symbolic link,
    // which /proc/<pid>/exe would see through.
    static void install(const fs::path& program, const fs::path& place)
    {
        std::error_code error;
        fs::create_hard_link(program, place, error);
        if (error)
            fs::copy_file(program, place);
    }

    fs::path home_;
    fs::path root_;
};

Json request(int id, const std::string& method, Json params)
{
    return { { "jsonrpc", "2.0" }, { "id", id }, { "method", method }, { "params", std::move(params) } };
}

const Json initialize = request(1, "initialize",
    { { "protocolVersion", "2025-03-26" }, { "capabilities", Json::object() },
        { "clientInfo", { { "name", "relay-check" }, { "version", "1" } } } });

Json ask(test::Subprocess& server, const Json& message)
{
    server.writeLine(canonicalJson(message));
    const auto line = server.readLine();
    if (!line)
        throw std::runtime_error("the server did not answer " + canonicalJson(message));
    return parseJson(*line);
}

TEST(ServerProcessTest, AStoreChangeReachesTheOtherProgramsThroughTheRelay)
{
    test::TemporaryDirectory home;
    const Installation installation(home.path(),
        { { "CFBundleIdentifier", "co.brenlow.quorvel" }, { "CFBundleName", "Quorvel" },
            { "CFBundleExecutable", "quorvel" }, { "CFBundleShortVersionString", "9.8" } });

    auto app = installation.start("quorvel");
    ASSERT_TRUE(app.readLine().value_or("").starts_with("ready "));
    app.writeLine("forward ContextStoreDidChange");
    app.writeLine("observe ContextStoreDidChange");

    auto server = installation.start("quorvel-mcp");
    const Json initialized = ask(server, initialize);
    EXPECT_EQ(initialized["result"]["protocolVersion"], "2025-03-26");
    EXPECT_EQ(initialized["result"]["serverInfo"]["version"], "9.8");
    const Json started = ask(server,
        request(2, "tools/call", { { "name", "start_context" }, { "arguments", { { "name", "Relay check" } } } }));
    EXPECT_FALSE(started["result"].contains("isError")) << started;

    // What the app's probe has received once it settled; the server's message may still be on
    // its way, so the probe settles until it is there.
    std::vector<std::string> heard;
    EXPECT_TRUE(test::waitUntil([&] {
        app.writeLine("flush");
        for (auto line = app.readLine(); line && *line != "flushed"; line = app.readLine())
            heard.push_back(*line);
        return std::find(heard.begin(), heard.end(), "notification ContextStoreDidChange ProcessRelay.remote")
            != heard.end();
    }));

    // Stopped as a client stops its server; it ends with status 0 (Subprocess checks it).
    server.signal(SIGTERM);
    server.wait();
}

// A client, a terminal that closes, Ctrl+C: each asks the server to quit, and it ends as at the end
// of its input, with what it was asked answered and status 0.
class ServerQuitTest : public testing::TestWithParam<int> { };

TEST_P(ServerQuitTest, ASignalToQuitEndsTheServerWithStatusZero)
{
    test::TemporaryDirectory home;
    const Installation installation(home.path(), { { "CFBundleIdentifier", "co.brenlow.quorvel" } });
    auto server = installation.start("quorvel-mcp");
    EXPECT_EQ(ask(server, initialize)["id"], 1);
    EXPECT_EQ(ask(server, request(2, "ping", Json::object()))["result"], Json::object());
    server.signal(GetParam());
    const auto status = server.wait(std::chrono::seconds(30));
    ASSERT_TRUE(status) << "quorvel-mcp did not end after SIG" << sigabbrev_np(GetParam());
    EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(EachQuitSignal, ServerQuitTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
    [](const testing::TestParamInfo<int>& info) { return std::string("SIG") + sigabbrev_np(info.param); });

TEST(ServerProcessTest, ABundleWithoutAShortVersionDeclaresVersionZero)
{
    test::TemporaryDirectory home;
    const Installation installation(home.path(), { { "CFBundleIdentifier", "co.brenlow.quorvel" } });
    auto server = installation.start("quorvel-mcp");
    const Json initialized = ask(server, initialize);
    EXPECT_EQ(initialized["result"]["serverInfo"], (Json { { "name", "quorvel" }, { "version", "0" } }));
}

} // namespace
} // namespace quorvel

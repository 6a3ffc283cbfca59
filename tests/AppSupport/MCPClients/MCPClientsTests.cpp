// The AI clients' registration of the MCP server against stand-ins of the "claude" and "codex"
// tools (tests/support/mcp-clients) that keep their registrations in files of a private home,
// and Claude Desktop's configuration file in a temporary folder; the staged server started from
// that file by the official MCP client library.

#include "AppSupport/MCPClients/MCPClients.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include "Foundation/Json.hpp"
#include "tests/AppSupport/MCPStandInClients.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/NodeTool.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Registration = MCPClientConfig::Registration;
using Tool = MCPClientTool;

std::string contents(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>() };
}

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class MCPClientsTest : public testing::Test {
protected:
    void install(const std::string& tool) { standIns.install(tool); }
    std::shared_ptr<MCPClients> make(double timeout = 20)
    {
        return standIns.make(context.get_executor(), AppLanguage::Resolved::english, timeout);
    }
    std::vector<std::string> log(const std::string& tool) const { return standIns.log(tool); }

    void run(boost::asio::awaitable<void> work) { test::runUntilDone(context, std::move(work), std::chrono::seconds(60)); }

    std::map<Tool, MCPToolStatus> refreshed(MCPClients& clients)
    {
        run(clients.refresh());
        return clients.statuses();
    }

    static MCPToolStatus registered(Registration registration) { return MCPToolStatus::registered(registration); }

    test::MCPStandInClients standIns;
    const test::TemporaryDirectory& root = standIns.root;
    const fs::path& bin = standIns.bin;
    const fs::path& home = standIns.home;
    const fs::path& desktopConfig = standIns.desktopConfig;
    fs::path& command = standIns.command;
    std::atomic<bool>& desktopInstalled = *standIns.desktopInstalled;
    boost::asio::io_context context;
};

TEST_F(MCPClientsTest, NothingIsKnownBeforeTheFirstReadAndMissingClientsAreNotFound)
{
    desktopInstalled = false;
    auto clients = make();
    EXPECT_TRUE(clients->statuses().empty());
    const std::map<Tool, MCPToolStatus> expected { { Tool::claudeCode, MCPToolStatus::notFound() },
        { Tool::codex, MCPToolStatus::notFound() }, { Tool::claudeDesktop, MCPToolStatus::notFound() } };
    EXPECT_EQ(refreshed(*clients), expected);
    run(clients->connect(Tool::codex));
    EXPECT_EQ(clients->failures().at(Tool::codex), "Codex could not be changed.");
    EXPECT_EQ(clients->statuses().at(Tool::codex), MCPToolStatus::notFound());
}

TEST_F(MCPClientsTest, ConnectAndDisconnectRoundTripForEveryClient)
{
    install("claude");
    install("codex");
    auto clients = make();
    for (const Tool tool : MCPClientTools::all) {
        EXPECT_EQ(refreshed(*clients).at(tool), registered(Registration::absent)) << MCPClientTools::title(tool);
        run(clients->connect(tool));
        EXPECT_EQ(clients->statuses().at(tool), registered(Registration::thisApp));
        EXPECT_TRUE(clients->justConnected().contains(tool));
        EXPECT_TRUE(clients->failures().empty());
        EXPECT_EQ(refreshed(*clients).at(tool), registered(Registration::thisApp)) << MCPClientTools::title(tool);
        EXPECT_TRUE(clients->justConnected().empty());

        run(clients->disconnect(tool));
        EXPECT_EQ(clients->statuses().at(tool), registered(Registration::absent));
        EXPECT_EQ(refreshed(*clients).at(tool), registered(Registration::absent)) << MCPClientTools::title(tool);
    }
    EXPECT_EQ(log("claude"), (std::vector<std::string> { "mcp add --scope user quorvel -- " + command.string(),
                                 "mcp remove --scope user quorvel" }));
    // Without a PATH of the app's own, the tools see their folder before the standard one.
    EXPECT_EQ(contents(home / "codex.path"), bin.string() + ":/usr/bin:/bin:/usr/sbin:/sbin");
    EXPECT_EQ(contents(home / "claude.path"), bin.string() + ":/usr/bin:/bin:/usr/sbin:/sbin");

    // Claude Desktop's new file, in a new folder, holds only this server and is private.
    run(clients->connect(Tool::claudeDesktop));
    EXPECT_EQ(fs::status(desktopConfig).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(contents(desktopConfig).find(R"("quorvel")"), std::string::npos);
}

TEST_F(MCPClientsTest, CodexListingAnotherCopyRefusesUntilReconnectReplacesIt)
{
    install("codex");
    auto clients = make();
    EXPECT_EQ(refreshed(*clients).at(Tool::codex), registered(Registration::absent));
    write(home / "codex-servers.json",
        R"([{"name": "quorvel", "transport": {"type": "stdio", "command": "/opt/Other/bin/quorvel-mcp"}}])");

    run(clients->connect(Tool::codex));
    EXPECT_EQ(clients->failures().at(Tool::codex), "Codex could not be changed.");
    EXPECT_EQ(clients->statuses().at(Tool::codex), registered(Registration::otherApp));
    EXPECT_EQ(log("codex").back(), "mcp list --json"); // nothing was added

    run(clients->connect(Tool::codex));
    EXPECT_TRUE(clients->failures().empty());
    EXPECT_EQ(refreshed(*clients).at(Tool::codex), registered(Registration::thisApp));
}

TEST_F(MCPClientsTest, ADamagedDesktopFileIsUnreadableAndLeftAsItIsAndALinkIsEditedAtItsTarget)
{
    auto clients = make();
    write(desktopConfig, "{\"mcpServers\": [");
    const auto damaged = contents(desktopConfig);
    EXPECT_EQ(refreshed(*clients).at(Tool::claudeDesktop).kind, MCPToolStatus::Kind::unreadable);
    run(clients->connect(Tool::claudeDesktop));
    EXPECT_TRUE(clients->failures().contains(Tool::claudeDesktop));
    run(clients->disconnect(Tool::claudeDesktop));
    EXPECT_EQ(contents(desktopConfig), damaged);

    const fs::path target = root / "config" / "shared" / "claude.json";
    write(target, R"({"mcpServers": {"other": {"command": "/usr/bin/other"}}, "theme": "dark"})");
    fs::remove(desktopConfig);
    fs::create_symlink("../shared/claude.json", desktopConfig);
    run(clients->connect(Tool::claudeDesktop));
    EXPECT_TRUE(fs::is_symlink(desktopConfig));
    const auto edited = contents(target);
    for (const auto* kept : { R"("other")", R"("theme")", R"("quorvel")" })
        EXPECT_NE(edited.find(kept), std::string::npos) << kept;
}

TEST_F(MCPClientsTest, AReadStartedBeforeAConnectIsDroppedAndASecondConnectDoesNothing)
{
    install("codex");
    auto clients = make();
    write(home / "codex.hold", "");
    auto refresh = boost::asio::co_spawn(context, clients->refresh(), boost::asio::use_future);
    ASSERT_TRUE(test::waitUntil([&] {
        test::runReady(context);
        return fs::exists(home / "codex.held");
    }));

    boost::asio::co_spawn(context, clients->connect(Tool::codex), boost::asio::detached);
    run(clients->connect(Tool::codex)); // returns at once: the first one runs
    EXPECT_EQ(clients->actions().at(Tool::codex), MCPToolAction::connecting);
    ASSERT_TRUE(test::waitUntil([&] {
        test::runReady(context);
        return !clients->actions().contains(Tool::codex);
    }));
    EXPECT_EQ(std::ranges::count(log("codex"), "mcp add quorvel -- " + command.string()), 1);

    fs::remove(home / "codex.hold"); // the held read, of the state before the connect, ends now
    ASSERT_TRUE(test::waitUntil([&] {
        test::runReady(context);
        return refresh.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    EXPECT_EQ(clients->statuses().at(Tool::codex), registered(Registration::thisApp));
}

// After a connect, Claude Desktop starts the command written into its file: the official MCP
// client library (tests/js/mcp-client-check.mjs) starts that command and lists the server's tools.
TEST_F(MCPClientsTest, TheCommandWrittenForClaudeDesktopServesTheOfficialClient)
{
    command = test::builtProgram("quorvel-mcp-program");
    auto clients = make();
    run(clients->connect(Tool::claudeDesktop));
    ASSERT_EQ(clients->statuses().at(Tool::claudeDesktop), registered(Registration::thisApp));
    const Json config = parseJson(contents(desktopConfig));
    const auto written = config.at("mcpServers").at("quorvel").at("command").get<std::string>();
    EXPECT_EQ(written, command.string());
    const auto result = test::runNodeTool("mcp-client-check.mjs", { written });
    EXPECT_EQ(result.exitStatus, 0) << result.output;
}

TEST_F(MCPClientsTest, AHangingToolReadsUnreadableAndADeletedOneNotFound)
{
    install("codex");
    install("claude");
    auto clients = make(1);
    write(home / "codex.hang", "");
    EXPECT_EQ(refreshed(*clients).at(Tool::codex),
        MCPToolStatus::unreadable(MCPClientTools::readFailureText(Tool::codex, AppLanguage::Resolved::english)));
    fs::remove(home / "codex.hang");

    fs::remove(bin / "claude");
    EXPECT_EQ(refreshed(*clients).at(Tool::claudeCode), MCPToolStatus::notFound());
}

} // namespace
} // namespace quorvel

// The MCP settings page reads every AI client each time it shows: Claude Code's file, Codex's
// server list (a run of its tool) and Claude Desktop's file, the three reads at once. Here over
// the stand-in "claude" and "codex" tools of the tests, all three clients installed and
// registered (goal: under 300 ms for one refresh).

#include <filesystem>
#include <fstream>
#include <memory>

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "AppSupport/MCPClients/MCPClients.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/ExecutableLocator.hpp"
#include "bench/ScratchFolder.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

boost::asio::awaitable<void> refreshOnce(std::shared_ptr<MCPClients> clients, bool& done)
{
    co_await clients->refresh();
    done = true;
}

void BM_RefreshThreeInstalledClients(benchmark::State& state)
{
    const bench::ScratchFolder scratch;
    const fs::path bin = scratch.path() / "bin";
    const fs::path home = scratch.path() / "home";
    const fs::path desktop = scratch.path() / "config" / "Claude" / "claude_desktop_config.json";
    const std::string command = (scratch.path() / "Quorvel" / "bin" / "quorvel-mcp").string();
    fs::create_directories(bin);
    fs::create_directories(desktop.parent_path());
    fs::create_directories(home);
    for (const char* tool : { "claude", "codex" }) {
        fs::copy_file(test::sourcePath(std::string("tests/support/mcp-clients/") + tool), bin / tool);
        fs::permissions(bin / tool, fs::perms::owner_all);
    }
    const std::string servers = R"({"mcpServers": {"quorvel": {"command": ")" + command + R"("}}})";
    std::ofstream(home / ".claude.json") << servers;
    std::ofstream(desktop) << servers;
    std::ofstream(home / "codex-servers.json")
        << R"([{"name": "quorvel", "transport": {"type": "stdio", "command": ")" + command + R"("}}])";

    boost::asio::io_context context;
    const auto work = boost::asio::make_work_guard(context);
    const auto locator = std::make_shared<ExecutableLocator>(
        ExecutableLocator::Places { { bin }, std::nullopt }, CommandRunner::shared());
    const auto clients = MCPClients::make({ "quorvel", command, desktop, [] { return true; },
        [locator](std::string name) { return locator->locate(std::move(name)); }, CommandRunner::shared(),
        { { "HOME", home.string() } }, 20, context.get_executor(), Runtime::shared().workerExecutor(),
        [] { return AppLanguage::Resolved::english; } });

    const auto thisApp = MCPToolStatus::registered(MCPClientConfig::Registration::thisApp);
    for (auto _ : state) {
        bool done = false;
        boost::asio::co_spawn(context, refreshOnce(clients, done), boost::asio::detached);
        while (!done)
            context.run_one();
        for (const MCPClientTool tool : MCPClientTools::all) {
            const auto& status = clients->statuses().at(tool);
            if (status != thisApp) {
                const std::string error = std::string(MCPClientTools::title(tool)) + " read as "
                    + (status.kind == MCPToolStatus::Kind::registered ? "another registration"
                                                                      : "unreadable or missing");
                state.SkipWithError(error.c_str());
            }
        }
    }
}
BENCHMARK(BM_RefreshThreeInstalledClients)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvel

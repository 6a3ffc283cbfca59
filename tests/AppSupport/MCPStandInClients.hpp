#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/MCPClients/MCPClients.hpp"
#include "Foundation/Executor.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// The AI clients of a private home: the stand-in "claude" and "codex" tools of
// tests/support/mcp-clients in `bin` once installed, keeping their registrations in `home` (Claude
// Code's in `claudeConfigFolder` when one is set, which the tools get as CLAUDE_CONFIG_DIR), and
// Claude Desktop's configuration file in a temporary configuration folder.
class MCPStandInClients {
public:
    MCPStandInClients();

    // Puts the stand-in of "claude" or "codex" into `bin`.
    void install(const std::string& tool) const;
    // Clients over these folders whose fields live on `main`, a tool's run limited to `timeout` s.
    std::shared_ptr<MCPClients> make(
        Executor main, AppLanguage::Resolved language = AppLanguage::Resolved::english, double timeout = 20) const;
    // The arguments of each run of a stand-in tool, one line a run.
    std::vector<std::string> log(const std::string& tool) const;

    TemporaryDirectory root;
    const std::filesystem::path bin = root / "bin";
    const std::filesystem::path home = root / "home";
    const std::filesystem::path desktopConfig = root / "config" / "Claude" / "claude_desktop_config.json";
    std::filesystem::path command = root / "Quorvel" / "bin" / "quorvel-mcp";
    std::optional<std::filesystem::path> claudeConfigFolder;
    std::shared_ptr<std::atomic<bool>> desktopInstalled = std::make_shared<std::atomic<bool>>(true);
};

} // namespace quorvel::test

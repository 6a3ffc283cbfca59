#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/MCPClients/MCPClientConfig.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Executor.hpp"
#include "ModelCore/CommandRunner.hpp"

namespace quorvel {

struct AppIdentity;

// The AI clients that can start this installation's MCP server, in the order every list of them
// keeps. (MCPTool names the server's own tools.)
enum class MCPClientTool { claudeCode, codex, claudeDesktop };

namespace MCPClientTools {

inline constexpr std::array<MCPClientTool, 3> all {
    MCPClientTool::claudeCode, MCPClientTool::codex, MCPClientTool::claudeDesktop
};

// "Claude Code", "Codex", "Claude Desktop", in every language.
std::string_view title(MCPClientTool tool);
// Why the client's registration could not be read, and what to do after connecting it.
std::string readFailureText(MCPClientTool tool, AppLanguage::Resolved language);
std::string restartNote(MCPClientTool tool, AppLanguage::Resolved language);

} // namespace MCPClientTools

// What is known of one client: installed and its registration read, installed but its
// configuration not understood (with the client's read-failure text), or not installed.
struct MCPToolStatus {
    enum class Kind { registered, unreadable, notFound };

    Kind kind = Kind::notFound;
    MCPClientConfig::Registration registration = MCPClientConfig::Registration::absent; // when registered
    std::string failure; // when unreadable

    static MCPToolStatus registered(MCPClientConfig::Registration registration)
    {
        return { Kind::registered, registration, {} };
    }
    static MCPToolStatus unreadable(std::string text) { return { Kind::unreadable, {}, std::move(text) }; }
    static MCPToolStatus notFound() { return {}; }

    bool operator==(const MCPToolStatus&) const = default;
};

enum class MCPToolAction { connecting, disconnecting };

// Whether each AI client is installed and registers this installation's MCP server, and the
// changes that register or remove it: Claude Code through its "claude" tool (its registrations
// read from the file that tool keeps them in under the environment it runs with, see
// MCPClientConfigFile::claudeCodePath), Codex through its "codex" tool, Claude Desktop by
// editing its configuration file. Nothing is stored: every run starts without statuses.
//
// The fields live on the main executor; file work, executable searches and tool runs happen off
// it, and their results come back before a field changes. Each client carries a revision that
// rises when a refresh starts its read and when a change starts and ends; a read is stored only
// while the revision is the one it started under, so a slow read never overwrites what a change
// has just set. No operation throws: failures end as a status or a failure text.
class MCPClients : public std::enable_shared_from_this<MCPClients> {
public:
    enum class Field { statuses, actions, justConnected, failures };
    using Observer = std::function<void(Field)>;

    // The fallback PATH behind a tool's own folder when the process has none.
    static constexpr const char* standardPath = "/usr/bin:/bin:/usr/sbin:/sbin";

    struct Environment {
        std::string serverName; // the entry's name in every client
        std::filesystem::path command; // the server program, absolute
        std::filesystem::path claudeDesktopConfig; // MCPClientConfigFile::claudeDesktopPath()
        std::function<bool()> claudeDesktopInstalled; // called off the main executor
        // Finds a tool by name (ExecutableLocator::locate).
        std::function<boost::asio::awaitable<std::optional<std::filesystem::path>>(std::string)> locate;
        CommandRunner runner;
        std::map<std::string, std::string> processEnvironment; // the tools run with it, PATH changed
        double timeout = 20; // seconds for one tool run
        Executor executor; // the main executor
        Executor worker; // for file work
        std::function<AppLanguage::Resolved()> language;
    };

    static std::shared_ptr<MCPClients> make(Environment environment);
    // The app's clients, over this installation, the user's folders and the process's environment.
    static std::shared_ptr<MCPClients> shared();
    // The entry's name: the app's name lower-cased ("quorvel").
    static std::string serverName(const AppIdentity& identity);

    MCPClients(const MCPClients&) = delete;
    MCPClients& operator=(const MCPClients&) = delete;

    // The entry's name and the server program this installation registers.
    const std::string& serverName() const { return environment_.serverName; }
    const std::filesystem::path& command() const { return environment_.command; }
    // A client has no status until its first read has ended.
    const std::map<MCPClientTool, MCPToolStatus>& statuses() const { return statuses_; }
    const std::map<MCPClientTool, MCPToolAction>& actions() const { return actions_; }
    // Clients connected since the last refresh.
    const std::set<MCPClientTool>& justConnected() const { return justConnected_; }
    // The text of each client's last failed change.
    const std::map<MCPClientTool, std::string>& failures() const { return failures_; }

    std::size_t addObserver(Observer observer);
    void removeObserver(std::size_t token);

    // Clears the connected marks and failure texts, then reads every idle client (the reads
    // overlap) and returns once they have ended.
    boost::asio::awaitable<void> refresh();
    // Registers the server with the client, replacing another installation's entry when the last
    // status showed one; does nothing while the client has a change running.
    boost::asio::awaitable<void> connect(MCPClientTool tool);
    // Removes the entry of the server's name, wherever it points.
    boost::asio::awaitable<void> disconnect(MCPClientTool tool);

private:
    explicit MCPClients(Environment environment);

    std::int64_t nextRevision(MCPClientTool tool);
    boost::asio::awaitable<void> updateStatus(MCPClientTool tool, std::int64_t revision);
    boost::asio::awaitable<MCPToolStatus> status(MCPClientTool tool);
    boost::asio::awaitable<MCPToolStatus> fileStatus(MCPClientTool tool, std::filesystem::path file);
    // Codex's registration from its list; none when the list could not be run or read.
    boost::asio::awaitable<std::optional<MCPClientConfig::Registration>> codexRegistration(std::filesystem::path codex);
    boost::asio::awaitable<std::optional<std::filesystem::path>> executable(std::string name);
    boost::asio::awaitable<std::optional<CommandRunner::Result>> runClient(
        std::filesystem::path executable, std::vector<std::string> arguments);
    boost::asio::awaitable<bool> succeeds(std::filesystem::path executable, std::vector<std::string> arguments);
    boost::asio::awaitable<bool> registerServer(MCPClientTool tool, bool replacing);
    boost::asio::awaitable<bool> unregisterServer(MCPClientTool tool);
    void beginAction(MCPClientTool tool, MCPToolAction action);
    void finishAction(MCPClientTool tool);
    boost::asio::awaitable<void> reportFailure(MCPClientTool tool);
    void notify(Field field);

    Environment environment_;
    std::map<MCPClientTool, MCPToolStatus> statuses_;
    std::map<MCPClientTool, MCPToolAction> actions_;
    std::set<MCPClientTool> justConnected_;
    std::map<MCPClientTool, std::string> failures_;
    std::map<MCPClientTool, std::int64_t> revisions_;
    std::map<std::string, std::filesystem::path> executables_;
    std::map<std::size_t, Observer> observers_;
    std::size_t lastObserver_ = 0;
};

} // namespace quorvel

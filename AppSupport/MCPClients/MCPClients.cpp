#include "AppSupport/MCPClients/MCPClients.hpp"

#include <algorithm>
#include <cctype>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/MCPClients/MCPClientConfigFile.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/RunBlocking.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/Task.hpp"
#include "ModelCore/ExecutableLocator.hpp"
#include "Platform/Desktop/DesktopApps.hpp"

extern char** environ;

namespace quorvel {
namespace fs = std::filesystem;

namespace {

struct ToolTexts {
    std::string_view title;
    std::string_view readFailureKey;
    std::string_view restartNoteKey;
};

const ToolTexts& texts(MCPClientTool tool)
{
    static const std::array<ToolTexts, 3> table { {
        { "Claude Code", "mcpReadFailureClaudeCode", "mcpRestartNoteClaudeCode" },
        { "Codex", "mcpReadFailureCodex", "mcpRestartNoteCodex" },
        { "Claude Desktop", "mcpReadFailureClaudeDesktop", "mcpRestartNoteClaudeDesktop" },
    } };
    return table[static_cast<std::size_t>(tool)];
}

std::map<std::string, std::string> currentEnvironment()
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string_view::npos)
            variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return variables;
}

// Claude Desktop's configuration folder exists, or a desktop entry's windows are Claude's.
bool claudeDesktopIsInstalled()
{
    std::error_code error;
    if (fs::is_directory(MCPClientConfigFile::claudeDesktopPath().parent_path(), error))
        return true;
    const DesktopApps apps = DesktopApps::fromEnvironment();
    const auto id = apps.appID({ .className = std::string("Claude") });
    const auto* entry = id ? apps.entry(*id) : nullptr;
    return entry && entry->startupWMClass == "Claude";
}

const std::string claudeName = "claude";
const std::string codexName = "codex";

} // namespace

std::string_view MCPClientTools::title(MCPClientTool tool)
{
    return texts(tool).title;
}

std::string MCPClientTools::readFailureText(MCPClientTool tool, AppLanguage::Resolved language)
{
    return localizedString(texts(tool).readFailureKey, language);
}

std::string MCPClientTools::restartNote(MCPClientTool tool, AppLanguage::Resolved language)
{
    return localizedString(texts(tool).restartNoteKey, language);
}

std::shared_ptr<MCPClients> MCPClients::make(Environment environment)
{
    return std::shared_ptr<MCPClients>(new MCPClients(std::move(environment)));
}

std::shared_ptr<MCPClients> MCPClients::shared()
{
    static const auto clients = make({ serverName(AppChannel::identity()), AppChannel::identity().programs()[1],
        MCPClientConfigFile::claudeDesktopPath(), claudeDesktopIsInstalled,
        [](std::string name) { return ExecutableLocator::shared().locate(std::move(name)); }, CommandRunner::shared(),
        currentEnvironment(), 20, MainExecutor::get(), Runtime::shared().workerExecutor(),
        [] { return AppChannel::resolvedLanguage(); } });
    return clients;
}

std::string MCPClients::serverName(const AppIdentity& identity)
{
    std::string name = identity.appName;
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

MCPClients::MCPClients(Environment environment)
    : environment_(std::move(environment))
{
}

std::size_t MCPClients::addObserver(Observer observer)
{
    observers_.emplace(++lastObserver_, std::move(observer));
    return lastObserver_;
}

void MCPClients::removeObserver(std::size_t token)
{
    observers_.erase(token);
}

void MCPClients::notify(Field field)
{
    const auto observers = observers_; // an observer may remove itself
    for (const auto& [token, observer] : observers)
        observer(field);
}

std::int64_t MCPClients::nextRevision(MCPClientTool tool)
{
    return ++revisions_[tool];
}

boost::asio::awaitable<void> MCPClients::refresh()
{
    justConnected_.clear();
    notify(Field::justConnected);
    failures_.clear();
    notify(Field::failures);
    std::vector<Task<void>> reads;
    for (const MCPClientTool tool : MCPClientTools::all) {
        if (actions_.contains(tool))
            continue;
        const std::int64_t revision = nextRevision(tool);
        reads.push_back(Task<void>::spawn(environment_.executor,
            [self = shared_from_this(), tool, revision](CancellationToken) { return self->updateStatus(tool, revision); }));
    }
    for (const auto& read : reads)
        co_await read.result();
}

boost::asio::awaitable<void> MCPClients::updateStatus(MCPClientTool tool, std::int64_t revision)
{
    MCPToolStatus read = co_await status(tool);
    if (revisions_[tool] != revision)
        co_return; // a newer read or a change came in between
    statuses_[tool] = std::move(read);
    notify(Field::statuses);
}

boost::asio::awaitable<MCPToolStatus> MCPClients::status(MCPClientTool tool)
{
    switch (tool) {
    case MCPClientTool::claudeCode: {
        const auto claude = co_await executable(claudeName);
        if (!claude)
            co_return MCPToolStatus::notFound();
        co_return co_await fileStatus(tool, MCPClientConfigFile::claudeCodePath(environment_.processEnvironment));
    }
    case MCPClientTool::codex: {
        const auto codex = co_await executable(codexName);
        if (!codex)
            co_return MCPToolStatus::notFound();
        const auto registration = co_await codexRegistration(*codex);
        if (!registration)
            co_return MCPToolStatus::unreadable(MCPClientTools::readFailureText(tool, environment_.language()));
        co_return MCPToolStatus::registered(*registration);
    }
    case MCPClientTool::claudeDesktop: {
        const bool installed = co_await runBlocking(environment_.worker, environment_.claudeDesktopInstalled);
        if (!installed)
            co_return MCPToolStatus::notFound();
        co_return co_await fileStatus(tool, environment_.claudeDesktopConfig);
    }
    }
    co_return MCPToolStatus::notFound();
}

boost::asio::awaitable<std::optional<MCPClientConfig::Registration>> MCPClients::codexRegistration(fs::path codex)
{
    std::vector<std::string> arguments { "mcp", "list", "--json" };
    const auto listed = co_await runClient(std::move(codex), std::move(arguments));
    if (!listed || listed->status != 0)
        co_return std::nullopt;
    try {
        const std::string output(listed->output.begin(), listed->output.end());
        co_return MCPClientConfig::registrationInList(output, environment_.serverName, environment_.command.string());
    } catch (const MCPClientConfig::ParseError&) {
        co_return std::nullopt;
    }
}

boost::asio::awaitable<MCPToolStatus> MCPClients::fileStatus(MCPClientTool tool, fs::path file)
{
    auto read = [file, name = environment_.serverName,
                    command = environment_.command]() -> std::optional<MCPClientConfig::Registration> {
        try {
            return MCPClientConfigFile(file).registration(name, command.string());
        } catch (const std::exception&) {
            return std::nullopt; // unreadable, not JSON, or not of the object form
        }
    };
    const std::optional<MCPClientConfig::Registration> registration
        = co_await runBlocking(environment_.worker, std::move(read));
    if (!registration)
        co_return MCPToolStatus::unreadable(MCPClientTools::readFailureText(tool, environment_.language()));
    co_return MCPToolStatus::registered(*registration);
}

boost::asio::awaitable<std::optional<fs::path>> MCPClients::executable(std::string name)
{
    if (const auto known = executables_.find(name); known != executables_.end()) {
        const fs::path path = known->second;
        auto check = [path] { return isExecutableFile(path); };
        const bool usable = co_await runBlocking(environment_.worker, std::move(check));
        if (usable)
            co_return path;
    }
    const auto found = co_await environment_.locate(name);
    if (found)
        executables_[name] = *found;
    else
        executables_.erase(name);
    co_return found;
}

boost::asio::awaitable<std::optional<CommandRunner::Result>> MCPClients::runClient(
    fs::path executable, std::vector<std::string> arguments)
{
    auto variables = environment_.processEnvironment;
    const auto path = variables.find("PATH");
    const std::string after = path != variables.end() ? path->second : standardPath;
    variables["PATH"] = executable.parent_path().string() + ":" + after;
    try {
        co_return co_await environment_.runner.run(
            std::move(executable), std::move(arguments), std::move(variables), environment_.timeout);
    } catch (const std::exception&) {
        co_return std::nullopt; // could not start, or ran past the time-out
    }
}

boost::asio::awaitable<bool> MCPClients::succeeds(fs::path executable, std::vector<std::string> arguments)
{
    const auto result = co_await runClient(std::move(executable), std::move(arguments));
    co_return result && result->status == 0;
}

boost::asio::awaitable<void> MCPClients::connect(MCPClientTool tool)
{
    if (actions_.contains(tool))
        co_return;
    const auto current = statuses_.find(tool);
    const bool replacing = current != statuses_.end()
        && current->second == MCPToolStatus::registered(MCPClientConfig::Registration::otherApp);
    beginAction(tool, MCPToolAction::connecting);
    const bool registered = co_await registerServer(tool, replacing);
    if (registered) {
        statuses_[tool] = MCPToolStatus::registered(MCPClientConfig::Registration::thisApp);
        notify(Field::statuses);
        justConnected_.insert(tool);
        notify(Field::justConnected);
    } else {
        co_await reportFailure(tool);
    }
    finishAction(tool);
}

boost::asio::awaitable<void> MCPClients::disconnect(MCPClientTool tool)
{
    if (actions_.contains(tool))
        co_return;
    beginAction(tool, MCPToolAction::disconnecting);
    const bool removed = co_await unregisterServer(tool);
    if (removed) {
        statuses_[tool] = MCPToolStatus::registered(MCPClientConfig::Registration::absent);
        notify(Field::statuses);
    } else {
        co_await reportFailure(tool);
    }
    finishAction(tool);
}

boost::asio::awaitable<bool> MCPClients::registerServer(MCPClientTool tool, bool replacing)
{
    const std::string& name = environment_.serverName;
    const std::string command = environment_.command.string();
    switch (tool) {
    case MCPClientTool::claudeCode: {
        const auto claude = co_await executable(claudeName);
        if (!claude)
            co_return false;
        if (replacing) {
            std::vector<std::string> remove { "mcp", "remove", "--scope", "user", name };
            co_await succeeds(*claude, std::move(remove)); // only the add counts
        }
        std::vector<std::string> add { "mcp", "add", "--scope", "user", name, "--", command };
        co_return co_await succeeds(*claude, std::move(add));
    }
    case MCPClientTool::codex: {
        const auto codex = co_await executable(codexName);
        if (!codex)
            co_return false;
        if (!replacing) {
            const auto registration = co_await codexRegistration(*codex);
            if (!registration || *registration == MCPClientConfig::Registration::otherApp)
                co_return false;
        }
        std::vector<std::string> add { "mcp", "add", name, "--", command };
        co_return co_await succeeds(*codex, std::move(add));
    }
    case MCPClientTool::claudeDesktop: {
        auto write = [file = environment_.claudeDesktopConfig, name, command, replacing] {
            try {
                const MCPClientConfigFile config(file);
                if (!replacing && config.registration(name, command) == MCPClientConfig::Registration::otherApp)
                    return false;
                config.addServer(name, command);
                return true;
            } catch (const std::exception&) {
                return false; // unreadable or damaged: left as it is
            }
        };
        co_return co_await runBlocking(environment_.worker, std::move(write));
    }
    }
    co_return false;
}

boost::asio::awaitable<bool> MCPClients::unregisterServer(MCPClientTool tool)
{
    const std::string& name = environment_.serverName;
    switch (tool) {
    case MCPClientTool::claudeCode: {
        const auto claude = co_await executable(claudeName);
        if (!claude)
            co_return false;
        std::vector<std::string> remove { "mcp", "remove", "--scope", "user", name };
        co_return co_await succeeds(*claude, std::move(remove));
    }
    case MCPClientTool::codex: {
        const auto codex = co_await executable(codexName);
        if (!codex)
            co_return false;
        std::vector<std::string> remove { "mcp", "remove", name };
        co_return co_await succeeds(*codex, std::move(remove));
    }
    case MCPClientTool::claudeDesktop: {
        auto remove = [file = environment_.claudeDesktopConfig, name] {
            try {
                MCPClientConfigFile(file).removeServer(name);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        };
        co_return co_await runBlocking(environment_.worker, std::move(remove));
    }
    }
    co_return false;
}

void MCPClients::beginAction(MCPClientTool tool, MCPToolAction action)
{
    actions_[tool] = action;
    notify(Field::actions);
    nextRevision(tool);
    if (failures_.erase(tool))
        notify(Field::failures);
    if (justConnected_.erase(tool))
        notify(Field::justConnected);
}

void MCPClients::finishAction(MCPClientTool tool)
{
    nextRevision(tool);
    actions_.erase(tool);
    notify(Field::actions);
}

boost::asio::awaitable<void> MCPClients::reportFailure(MCPClientTool tool)
{
    statuses_[tool] = co_await status(tool);
    notify(Field::statuses);
    failures_[tool] = localizedString(
        LocalizedStringResource("mcpChangeFailed", { std::string(MCPClientTools::title(tool)) }),
        environment_.language());
    notify(Field::failures);
}

} // namespace quorvel

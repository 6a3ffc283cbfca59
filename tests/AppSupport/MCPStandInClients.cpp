#include "tests/AppSupport/MCPStandInClients.hpp"

#include <fstream>

#include "Foundation/Runtime.hpp"
#include "ModelCore/ExecutableLocator.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel::test {

namespace fs = std::filesystem;

MCPStandInClients::MCPStandInClients()
{
    fs::create_directories(bin);
    fs::create_directories(home);
}

void MCPStandInClients::install(const std::string& tool) const
{
    fs::copy_file(sourcePath("tests/support/mcp-clients/" + tool), bin / tool);
    fs::permissions(bin / tool, fs::perms::owner_all);
}

std::shared_ptr<MCPClients> MCPStandInClients::make(Executor main, AppLanguage::Resolved language, double timeout) const
{
    const auto locator = std::make_shared<ExecutableLocator>(
        ExecutableLocator::Places { { bin }, std::nullopt }, CommandRunner::shared());
    std::map<std::string, std::string> variables { { "HOME", home.string() } };
    if (claudeConfigFolder)
        variables.emplace("CLAUDE_CONFIG_DIR", claudeConfigFolder->string());
    return MCPClients::make(
        { "quorvel", command, desktopConfig, [installed = desktopInstalled] { return installed->load(); },
            [locator](std::string name) { return locator->locate(std::move(name)); }, CommandRunner::shared(),
            std::move(variables), timeout, std::move(main), Runtime::shared().workerExecutor(),
            [language] { return language; } });
}

std::vector<std::string> MCPStandInClients::log(const std::string& tool) const
{
    std::vector<std::string> lines;
    std::ifstream input(home / (tool + ".log"));
    for (std::string line; std::getline(input, line);)
        lines.push_back(line);
    return lines;
}

} // namespace quorvel::test

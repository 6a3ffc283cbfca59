#include "Platform/Desktop/DesktopEntryLaunch.hpp"

#include <unistd.h>

#include <cstdlib>

#include "Platform/Desktop/DesktopExec.hpp"

namespace quorvel {
namespace fs = std::filesystem;

namespace {

bool isExecutableFile(const fs::path& file)
{
    std::error_code error;
    return fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

std::string_view environmentSearchPath()
{
    const char* path = std::getenv("PATH");
    return path ? std::string_view(path) : std::string_view("/usr/local/bin:/usr/bin:/bin");
}

} // namespace

std::optional<fs::path> DesktopEntryLaunch::program(const std::string& name, std::optional<std::string_view> given)
{
    std::string_view searchPath = given ? *given : environmentSearchPath();
    if (name.find('/') != std::string::npos) {
        const fs::path named(name);
        if (named.is_absolute() && isExecutableFile(named))
            return named;
        return std::nullopt;
    }
    while (!searchPath.empty()) {
        const std::size_t colon = searchPath.find(':');
        const fs::path folder(std::string(searchPath.substr(0, colon)));
        searchPath = colon == std::string_view::npos ? std::string_view() : searchPath.substr(colon + 1);
        if (!folder.is_absolute())
            continue;
        if (const fs::path candidate = folder / name; isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<ProcessLaunch> DesktopEntryLaunch::command(const DesktopApps::Entry& entry, std::string_view searchPath)
{
    if (!entry.exec)
        return std::nullopt;
    auto arguments = DesktopExec::launchArguments(*entry.exec);
    if (!arguments)
        return std::nullopt;
    auto program = DesktopEntryLaunch::program(arguments->front(), searchPath);
    if (!program)
        return std::nullopt;
    ProcessLaunch launch;
    launch.executable = std::move(*program);
    launch.arguments.assign(std::next(arguments->begin()), arguments->end());
    if (entry.workingDirectory && fs::path(*entry.workingDirectory).is_absolute())
        launch.workingDirectory = fs::path(*entry.workingDirectory);
    launch.newSession = true;
    return launch;
}

std::optional<ProcessLaunch> DesktopEntryLaunch::command(const DesktopApps::Entry& entry)
{
    return command(entry, environmentSearchPath());
}

} // namespace quorvel

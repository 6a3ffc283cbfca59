#include "tests/support/NodeTool.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestPaths.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace quorvel::test {
namespace {

std::filesystem::path toolsFolder()
{
    return test::sourceDirectory() / "tests" / "js";
}

std::filesystem::path findOnPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        const auto end = folders.find(':');
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, end)) / name;
        if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
    }
    return {};
}

} // namespace

NodeToolResult runNodeTool(std::string_view script, const std::vector<std::string>& arguments)
{
    const auto node = findOnPath("node");
    if (node.empty())
        throw std::runtime_error("node is not on PATH: run scripts/install-deps");
    if (!std::filesystem::is_directory(toolsFolder() / "node_modules"))
        throw std::runtime_error(
            "tests/js/node_modules is missing: run scripts/install-deps (npm ci --prefix tests/js)");

    std::vector<std::string> words { node.string(), (toolsFolder() / script).string() };
    words.insert(words.end(), arguments.begin(), arguments.end());
    Subprocess tool({ .arguments = std::move(words), .pipeOutput = true, .pipeErrorWithOutput = true });
    NodeToolResult result;
    result.output = tool.readToEnd(std::chrono::minutes(2));
    const auto status = tool.wait(std::chrono::minutes(2));
    if (!status)
        throw std::runtime_error("node did not end in time");
    result.exitStatus = *status;
    return result;
}

} // namespace quorvel::test

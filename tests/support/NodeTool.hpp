#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test {

struct NodeToolResult {
    int exitStatus = -1; // the script's exit status; -1 when it did not exit normally
    std::string output; // standard output and standard error together
};

// Runs `node tests/js/<script> <arguments...>` with the node found on PATH, without a shell.
// Throws std::runtime_error saying what to install when node or the npm packages of tests/js
// (scripts/install-deps installs both) are missing.
NodeToolResult runNodeTool(std::string_view script, const std::vector<std::string>& arguments);

} // namespace quorvel::test

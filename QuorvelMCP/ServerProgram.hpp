#pragma once

#include <string_view>

namespace quorvel::ServerProgram {

// The quorvel-mcp program: the MCP server that AI clients start from the app bundle's bin/
// folder and speak to over standard input and output.

inline constexpr std::string_view serverName = "quorvel";
// Refusal on standard error when the program does not lie in the bin/ folder of a bundle whose
// Info.json has an identifier (it says that quorvel-mcp must run from its path in the bundle).
inline constexpr std::string_view outsideBundleMessage = "quorvel-mcp는 앱 번들 안의 경로로 실행해야 합니다.\n";

// What the initialize result tells the agent about using the tools.
extern const std::string_view instructions;

// Checks the bundle, joins the shared settings, forwards store changes over the relay and serves
// until the client closes standard input. Exit status: 0 when the session ended, 1 outside a
// bundle, 2 when the server could not be started.
int run();

} // namespace quorvel::ServerProgram

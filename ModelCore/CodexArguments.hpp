#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ModelCore/Effort.hpp"

// The argument list of one non-interactive call of the codex tool.
namespace quorvel::CodexArguments {

// The arguments after the executable: the fixed "exec" options with the model, the
// instructions file, the schema and output paths, then the effort when given, the images in
// order, and "--" "-": the prompt goes to standard input, never into an argument.
std::vector<std::string> exec(std::string_view model, std::optional<Effort> effort, std::string_view schemaPath,
    std::string_view outputPath, std::string_view instructionsPath, const std::vector<std::string>& imagePaths);

// The text in double quotes, backslashes doubled first, then quotes escaped.
std::string quoted(std::string_view text);

} // namespace quorvel::CodexArguments

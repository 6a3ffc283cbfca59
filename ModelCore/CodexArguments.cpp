#include "ModelCore/CodexArguments.hpp"

namespace quorvel::CodexArguments {

std::vector<std::string> exec(std::string_view model, std::optional<Effort> effort, std::string_view schemaPath,
    std::string_view outputPath, std::string_view instructionsPath, const std::vector<std::string>& imagePaths)
{
    std::vector<std::string> arguments {
        "exec",
        "--json",
        "--skip-git-repo-check",
        "--ephemeral",
        "--ignore-user-config",
        "-s",
        "read-only",
        "-m",
        std::string(model),
        "-c",
        "web_search=disabled",
        "--disable",
        "shell_tool",
        "--disable",
        "unified_exec",
        "--disable",
        "apps",
        "--disable",
        "plugins",
        "--disable",
        "browser_use",
        "--disable",
        "computer_use",
        "-c",
        "skills.include_instructions=false",
        "-c",
        "skills.bundled.enabled=false",
        "-c",
        "features.multi_agent=false",
        "-c",
        "features.memories=false",
        "-c",
        "features.image_generation=false",
        "-c",
        "features.goals=false",
        "-c",
        "model_instructions_file=" + quoted(instructionsPath),
        "--output-schema",
        std::string(schemaPath),
        "-o",
        std::string(outputPath),
    };
    if (effort) {
        arguments.push_back("-c");
        arguments.push_back("model_reasoning_effort=" + std::string(rawValue(*effort)));
    }
    for (const auto& path : imagePaths) {
        arguments.push_back("--image");
        arguments.push_back(path);
    }
    arguments.push_back("--");
    arguments.push_back("-");
    return arguments;
}

std::string quoted(std::string_view text)
{
    std::string result = "\"";
    for (const char c : text) {
        if (c == '\\')
            result += "\\\\";
        else if (c == '"')
            result += "\\\"";
        else
            result += c;
    }
    return result + "\"";
}

} // namespace quorvel::CodexArguments

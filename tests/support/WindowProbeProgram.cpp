#include "tests/support/WindowProbeProgram.hpp"

#include "tests/support/TestPaths.hpp"

#include <cstdio>
#include <stdexcept>

namespace quorvel::test {

WindowProbeProgram::WindowProbeProgram(
    const XvfbDesktop& desktop, const std::string& className, std::map<std::string, std::optional<std::string>> environment)
{
    auto variables = desktop.environment();
    for (auto& [name, value] : environment)
        variables[name] = std::move(value);
    process_ = std::make_unique<Subprocess>(Subprocess::Options {
        { builtProgram("quorvel-window-probe").string(), className }, std::move(variables), true, true });
}

std::uint32_t WindowProbeProgram::window(const Area& area, std::uint32_t color, const std::string& options)
{
    return request("window", area, color, options);
}

std::uint32_t WindowProbeProgram::popup(const Area& area, std::uint32_t color, const std::string& options)
{
    return request("popup", area, color, options);
}

std::uint32_t WindowProbeProgram::request(
    const std::string& kind, const Area& area, std::uint32_t color, const std::string& options)
{
    char colorText[8];
    std::snprintf(colorText, sizeof colorText, "%06x", color & 0xFFFFFF);
    process_->writeLine(kind + " " + std::to_string(area.x) + " " + std::to_string(area.y) + " "
        + std::to_string(area.width) + " " + std::to_string(area.height) + " " + colorText + " " + options);
    const auto answer = process_->readLine(std::chrono::seconds(60));
    if (!answer || !answer->starts_with(kind + " "))
        throw std::runtime_error("the window probe did not show its " + kind + ": " + answer.value_or("(nothing)"));
    return static_cast<std::uint32_t>(std::stoul(answer->substr(kind.size() + 1)));
}

} // namespace quorvel::test

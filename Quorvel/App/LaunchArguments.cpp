#include "Quorvel/App/LaunchArguments.hpp"

#include "AppSupport/Relay/ProcessRelay.hpp"

namespace quorvel {

std::optional<std::int64_t> LaunchArguments::contextID(std::string_view text)
{
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9')
            return std::nullopt;
    }
    return ProcessRelay::contextID(text);
}

std::optional<std::int64_t> LaunchArguments::showContext(const std::vector<std::string>& arguments)
{
    for (const auto& argument : arguments) {
        if (argument.starts_with(showContextPrefix))
            return contextID(std::string_view(argument).substr(showContextPrefix.size()));
    }
    return std::nullopt;
}

} // namespace quorvel

#include "ContextCore/Reporting/ErrorReporting.hpp"

namespace quorvel {

ErrorReporting::Channel ErrorReporting::channel(std::string_view baseIdentifier)
{
    if (baseIdentifier.ends_with(".dev"))
        return Channel::dev;
    if (baseIdentifier.ends_with(".preview"))
        return Channel::preview;
    return Channel::prod;
}

std::string_view ErrorReporting::text(Channel channel)
{
    switch (channel) {
    case Channel::dev: return "dev";
    case Channel::preview: return "preview";
    case Channel::prod: return "prod";
    }
    return "prod";
}

std::optional<ErrorReporting::Configuration> ErrorReporting::configuration(
    Channel channel, const std::optional<std::string>& dsn, bool isEnabled)
{
    if (!isEnabled || !dsn || dsn->empty() || channel == Channel::dev)
        return std::nullopt;
    return Configuration {
        .dsn = *dsn,
        .environment = std::string(text(channel)),
        .tracesSampleRate = channel == Channel::preview ? 1.0 : 0.2,
    };
}

std::string ErrorReporting::maskHomeDirectory(std::string_view text, std::string_view home)
{
    if (home.ends_with('/'))
        home.remove_suffix(1);
    if (home.empty() || text.find(home) == std::string_view::npos)
        return std::string(text);
    if (text == home)
        return "~";
    const std::string folder = std::string(home) + "/";
    std::string masked;
    std::size_t start = 0;
    for (auto found = text.find(folder); found != std::string_view::npos; found = text.find(folder, start)) {
        masked.append(text.substr(start, found - start)).append("~/");
        start = found + folder.size();
    }
    masked.append(text.substr(start));
    return masked;
}

} // namespace quorvel

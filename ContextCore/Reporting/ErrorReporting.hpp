#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// What the crash-reporting set-up of the app and the helper shares: its configuration and the
// masking of the home folder in report texts.
struct ErrorReporting {
    ErrorReporting() = delete;

    // The user's settings: reports are allowed unless "errorReportingEnabled" is stored as the
    // Bool false; "errorReportingOffCount" counts how often they were turned off.
    static constexpr std::string_view enabledKey = "errorReportingEnabled";
    static constexpr std::string_view offCountKey = "errorReportingOffCount";

    // The build channel, named by the end of the bundle identifier (without ".helper").
    enum class Channel { dev, preview, prod };

    // What the reporting client needs to run.
    struct Configuration {
        std::string dsn; // the reporting endpoint's data source name
        std::string environment; // "preview" or "prod"
        double tracesSampleRate = 0;

        bool operator==(const Configuration&) const = default;
    };

    // dev for an identifier ending in ".dev", preview for ".preview", prod otherwise.
    static Channel channel(std::string_view baseIdentifier);
    // "dev", "preview" or "prod".
    static std::string_view text(Channel channel);
    // None when reporting is off, there is no data source name or it is empty, or in a dev build;
    // otherwise the channel's environment with all (preview) or a fifth (prod) of the traces.
    static std::optional<Configuration> configuration(
        Channel channel, const std::optional<std::string>& dsn, bool isEnabled);

    // `text` with the home folder written as "~": one trailing "/" of `home` is dropped; a text
    // equal to the home folder becomes "~", and every "<home>/" becomes "~/". A folder that only
    // begins with the home folder's text ("/home/ab" for "/home/a") and an empty home change
    // nothing.
    static std::string maskHomeDirectory(std::string_view text, std::string_view home);
};

} // namespace quorvel

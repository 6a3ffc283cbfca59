#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// What the crash-reporting set-up of the app and the helper shares: its configuration and the
// masking of the home folder in report texts.
struct ErrorReporting {
    ErrorReporting() = delete;

    // What the reporting client needs to run.
    struct Configuration {
        std::string dsn; // the reporting endpoint's data source name
        std::string environment; // "preview" or "prod"
        double tracesSampleRate = 0;

        bool operator==(const Configuration&) const = default;
    };

    // `text` with the home folder written as "~": one trailing "/" of `home` is dropped; a text
    // equal to the home folder becomes "~", and every "<home>/" becomes "~/". A folder that only
    // begins with the home folder's text ("/home/ab" for "/home/a") and an empty home change
    // nothing.
    static std::string maskHomeDirectory(std::string_view text, std::string_view home);
};

} // namespace quorvel

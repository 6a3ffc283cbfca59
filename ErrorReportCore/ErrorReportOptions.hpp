#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ContextCore/Reporting/ErrorReporting.hpp"
#include "Platform/ErrorReports/ErrorReportClientOptions.hpp"

namespace quorvel {

// The options the app and the helper start the error-reporting client with: as little collected
// as possible (no breadcrumbs, no network tracking, no personal data), hangs reported, and every
// report passed through the send gate and the scrubber first.
struct ErrorReportOptions {
    ErrorReportOptions() = delete;

    // `sendGate` is asked for every report (the user's error-reporting setting); with
    // `dropsFatalEvents` (a restart of the client within one run) fatal reports are dropped.
    static ErrorReportClientOptions make(const ErrorReporting::Configuration& configuration,
        const std::filesystem::path& cacheDirectory, std::shared_ptr<HttpClient> uploadSession, bool dropsFatalEvents,
        std::string homeDirectory, std::function<bool()> sendGate);

    // The hook `make` installs.
    static std::optional<ErrorEvent> beforeSend(
        ErrorEvent event, bool dropsFatalEvents, std::string_view homeDirectory, const std::function<bool()>& sendGate);
};

} // namespace quorvel

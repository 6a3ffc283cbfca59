#include "ErrorReportCore/ErrorReportOptions.hpp"

#include "ErrorReportCore/ErrorReportScrubber.hpp"

namespace quorvel {

ErrorReportClientOptions ErrorReportOptions::make(const ErrorReporting::Configuration& configuration,
    const std::filesystem::path& cacheDirectory, std::shared_ptr<HttpClient> uploadSession, bool dropsFatalEvents,
    std::string homeDirectory, std::function<bool()> sendGate)
{
    ErrorReportClientOptions options;
    options.dsn = configuration.dsn;
    options.environment = configuration.environment;
    options.tracesSampleRate = configuration.tracesSampleRate;
    options.cacheDirectory = cacheDirectory;
    options.uploadSession = std::move(uploadSession);
    options.shutdownTimeInterval = 0;
    options.sendDefaultPersonalData = false;
    options.maximumBreadcrumbs = 0;
    options.enableAutomaticBreadcrumbs = false;
    options.enableNetworkBreadcrumbs = false;
    options.enableNetworkTracking = false;
    options.enableCaptureFailedRequests = false;
    options.tracePropagationTargets.clear();
    options.enableFileIOTracing = false;
    options.enableCoreDataTracing = false;
    options.enableLogCapture = false;
    options.enableMetricKit = false;
    options.enableAppHangTracking = true;
    options.appHangTimeoutInterval = 2;
    options.maskPath
        = [home = homeDirectory](const std::string& path) { return ErrorReporting::maskHomeDirectory(path, home); };
    options.beforeSend = [dropsFatalEvents, home = std::move(homeDirectory), gate = std::move(sendGate)](
                             ErrorEvent event) { return beforeSend(std::move(event), dropsFatalEvents, home, gate); };
    return options;
}

std::optional<ErrorEvent> ErrorReportOptions::beforeSend(
    ErrorEvent event, bool dropsFatalEvents, std::string_view homeDirectory, const std::function<bool()>& sendGate)
{
    if (!sendGate || !sendGate())
        return std::nullopt;
    if (dropsFatalEvents && event.level == ErrorEvent::Level::fatal)
        return std::nullopt;
    ErrorReportScrubber::scrub(event, homeDirectory);
    return event;
}

} // namespace quorvel

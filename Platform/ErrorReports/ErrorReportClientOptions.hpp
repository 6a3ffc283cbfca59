#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Executor.hpp"
#include "Platform/ErrorReports/ErrorEvent.hpp"

namespace quorvel {

class HttpClient;

// The settings the error-reporting client starts with. Everything that could collect more than a
// report needs is off unless set; the switches for kinds of tracing this platform has no source
// of stay here, off, so that a configuration reads the same everywhere.
struct ErrorReportClientOptions {
    // "https://<public key>@<host>[:port]/<project>"; nothing is sent without one.
    std::string dsn;
    std::string environment;
    std::optional<std::string> release;
    // Tags every report carries unless it sets them itself.
    std::map<std::string, std::string> tags;
    // The share of account-request transactions that are kept, 0 to 1.
    double tracesSampleRate = 0;
    // Where reports wait until they are sent (made 0700, files 0600).
    std::filesystem::path cacheDirectory;
    // The HTTP client reports are uploaded with.
    std::shared_ptr<HttpClient> uploadSession;
    // How long closing waits for reports being sent, in seconds.
    double shutdownTimeInterval = 2;
    bool sendDefaultPersonalData = false;
    int maximumBreadcrumbs = 100;
    bool enableAutomaticBreadcrumbs = true;
    bool enableNetworkBreadcrumbs = false;
    bool enableNetworkTracking = false;
    bool enableCaptureFailedRequests = false;
    // Hosts whose requests get trace headers without asking.
    std::vector<std::string> tracePropagationTargets;
    bool enableFileIOTracing = false;
    bool enableCoreDataTracing = false;
    bool enableLogCapture = false;
    bool enableMetricKit = false;
    bool enableAppHangTracking = false;
    // A main thread blocked this long, in seconds, counts as a hang.
    double appHangTimeoutInterval = 2;
    // The executor of the thread hang tracking watches (the main thread); none tracks no hangs.
    std::optional<Executor> appHangExecutor;
    // Crashes are recorded in the cache folder and reported at the next start (CrashRecorder);
    // uncaught C++ exceptions too when asked.
    bool enableCrashHandler = false;
    bool enableUncaughtExceptionReporting = false;
    // Rewrites each path a crash record keeps before it is written (as beforeSend would);
    // none keeps them as they are.
    std::function<std::string(const std::string&)> maskPath;
    // Called with each report before it is stored or sent; none drops it.
    std::function<std::optional<ErrorEvent>(ErrorEvent)> beforeSend;
};

} // namespace quorvel

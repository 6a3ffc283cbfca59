#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ContextCore/Reporting/ErrorReporting.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/NotificationCenter.hpp"

namespace quorvel {

class HttpClient;
class ReportGenerationState;
class UserDefaults;

// Runs the process's error-reporting client in step with the user's choice, in the app and in the
// helper (the MCP server has none). The client runs only with a data source name in Info.json
// outside dev builds and while reporting is on; its reports wait in
// <cache home>/<bundle identifier>/reports/<off count>, and every change of either setting
// stops the client, drops the folders of other off counts (all of them when it stays stopped)
// and, while a configuration remains, starts it again with a new upload session. Confined to its
// executor (the main executor in the programs).
//
//     ErrorReporter::shared().start();   // first thing of the start-up, before any window
class ErrorReporter {
public:
    // Info.json: the reporting service's data source name.
    static constexpr std::string_view dsnKey = "QuorvelErrorReportDSN";
    // The folder under <cache home>/<bundle identifier> that holds the client's files.
    static constexpr std::string_view reportsFolderName = "reports";

    struct Sources {
        Executor executor; // where apply runs and setting changes arrive
        std::shared_ptr<UserDefaults> defaults; // the standard defaults
        std::shared_ptr<NotificationCenter> notifications; // where the defaults post their changes
        std::shared_ptr<HttpClient> network; // what the upload session sends through
        ReportGenerationState* generations = nullptr; // outlives the reporter
        std::string bundleIdentifier; // the process's own
        std::string baseIdentifier; // without a trailing ".helper"
        bool isHelper = false;
        Json info = Json::object(); // the bundle's Info.json
        std::filesystem::path cacheHome;
        std::string homeDirectory;
    };

    // The process's reporter, from the running bundle, the standard defaults, the shared HTTP
    // client and the user's folders, on the main executor.
    static ErrorReporter& shared();

    explicit ErrorReporter(Sources sources);
    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

    // Makes account-server requests traced through the client, applies the settings and applies
    // them again on every change of the defaults. Call once.
    void start();
    // Brings the client in line with the settings; nothing happens unless either changed since
    // the last call.
    void apply();

    bool isRunning() const { return isRunning_; }
    // The off count the client was last started under; kept after a stop.
    std::optional<std::int64_t> runningOffCount() const { return runningOffCount_; }
    // <cache home>/<bundle identifier>/reports
    std::filesystem::path reportFolder() const;

    // On unless "errorReportingEnabled" is stored as the Bool false.
    static bool isReportingEnabled(const UserDefaults& defaults);
    // Info.json's data source name when it is an https address with a key, a host and a project.
    static std::optional<std::string> dsn(const Json& info);
    // "quorvel-linux@<CFBundleShortVersionString>+<CFBundleVersion>", missing texts empty.
    static std::string releaseName(const Json& info);

private:
    struct Applied {
        bool isOn = false;
        std::int64_t offCount = 0;
        bool operator==(const Applied&) const = default;
    };

    void stopClient();
    void startClient(const ErrorReporting::Configuration& configuration, std::int64_t offCount);
    void pruneReportFolder(std::int64_t offCount) const;
    std::shared_ptr<HttpClient> makeReportSession(std::int64_t offCount) const;

    const Sources sources_;
    bool isRunning_ = false;
    std::optional<std::int64_t> runningOffCount_;
    std::optional<Applied> applied_;
    NotificationObserver settingsObserver_;
};

} // namespace quorvel

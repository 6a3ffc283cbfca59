#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Usage/UsageBatch.hpp"
#include "AppSupport/Usage/UsageEvent.hpp"
#include "AppSupport/Usage/UsageQueue.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/JsonFwd.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/Url.hpp"

namespace quorvel {

class Clock;
class ContextStore;
class HttpClient;
class UserDefaults;

// The one reporter of usage events in the app and in the helper (the MCP server has none). It
// honours the user's choice ("usageReportingEnabled", on unless stored as false) and the opt-out
// generation ("usageReportingOffCount"), stamps and queues events, sends them in batches (at
// once from 20 queued events, else at most 30 s after the first), puts a batch the service could
// not take back in front for the next flush, and tries to empty the queue, for at most 1 s, when
// the process quits. Without an analytics key and host it stays inert: nothing is queued, nothing
// is sent, nothing fails. Confined to its executor (the main executor in the programs): call
// every member there.
//
//     UsageReporter::shared()->track(UsageEvent::ContextClosed { UsageEvent::CloseSource::mainWindow, 1 });
//     UsageReporter::shared()->trackClick(UsageEvent::Control::dayNext);
//     co_await UsageReporter::shared()->flushBeforeExit();   // in the quit sequence
class UsageReporter : public std::enable_shared_from_this<UsageReporter> {
public:
    static constexpr std::string_view enabledKey = "usageReportingEnabled";
    static constexpr std::string_view offCountKey = "usageReportingOffCount";
    static constexpr double flushDelay = 30;
    static constexpr double exitFlushLimit = 1;
    static constexpr double exitFlushPoll = 0.05;
    static constexpr int exitFlushBatches = 2;

    // The installation identifier kept in the store (a lowercase UUID), asked for on the first
    // send; none when no store is open or reading it failed.
    using InstallIDSource = std::function<boost::asio::awaitable<std::optional<std::string>>()>;

    // What a process reports with, fixed at start.
    struct Configuration {
        std::optional<std::string> apiKey; // "QuorvelPostHogKey"; none when absent or empty
        std::optional<Url> endpoint; // the batch endpoint on "QuorvelPostHogHost" (http or https)
        UsageBatch::Common common;

        // From the running bundle's identifier and Info.json and the system's os-release text:
        // channel preview when the identifier without a final ".helper" ends with ".preview";
        // process helper when the identifier ends with ".helper"; the version texts from
        // "CFBundleShortVersionString" and "CFBundleVersion"; the major and minor of "VERSION_ID".
        static Configuration make(std::string_view bundleIdentifier, const Json& info, std::string_view osRelease);

        bool canSend() const { return apiKey && endpoint; }
    };

    struct Services {
        Executor executor; // where everything runs: the main executor
        std::shared_ptr<Clock> clock;
        std::shared_ptr<HttpClient> http;
        std::shared_ptr<UserDefaults> defaults; // the standard defaults, which see the peer's domain
        std::shared_ptr<NotificationCenter> notifications; // where the defaults post their changes
        InstallIDSource installID;
    };

    static std::shared_ptr<UsageReporter> make(Configuration configuration, Services services);

    // The process's reporter, made on first use from the running bundle, the standard defaults,
    // the shared HTTP client and the runtime's clock, on the main executor. Its installation
    // identifier comes from the program's shared store (AppChannel::store).
    static std::shared_ptr<UsageReporter> shared();
    // The store's usageInstallID, read on the worker pool; none when `store` gives no store or
    // reading fails, so that the batch waits for the next try.
    static InstallIDSource installIDFrom(std::function<std::shared_ptr<ContextStore>()> store);

    UsageReporter(const UsageReporter&) = delete;
    UsageReporter& operator=(const UsageReporter&) = delete;
    ~UsageReporter();

    // Queues the event stamped with the current time, when reporting is on and configured.
    void track(UsageEvent event);
    void trackClick(UsageEvent::Control control);

    // Sends what is queued, one batch at a time, and returns when the queue is empty and idle,
    // after two batches, or after 1 s at the latest. What is still queued is lost with the process.
    boost::asio::awaitable<void> flushBeforeExit();

    // Posts the items as one batch, outside the queue (the helper's daily summary posts its one
    // event this way): failed without an installation identifier; dropped when the generation
    // changed since `offCount`, reporting is off or not configured.
    boost::asio::awaitable<UsageBatch::Outcome> post(
        std::vector<UsageBatch::Item> items, std::string apiKey, std::int64_t offCount);

    // The user's choice: on unless "usageReportingEnabled" is stored as false.
    static bool isEnabled(const UserDefaults& defaults);

    const Configuration& configuration() const { return configuration_; }
    const UsageQueue& queue() const { return queue_; }
    bool isFlushArmed() const { return flushTask_.has_value(); }

private:
    UsageReporter(Configuration configuration, Services services);
    void observeSettings();

    bool isEnabled() const;
    std::int64_t currentOffCount() const;
    bool canSend() const { return isEnabled() && configuration_.canSend(); }

    void schedule(UsageQueue::Next next);
    void armFlush();
    void cancelFlush();
    void sendBatch();
    void settingsChanged();

    const Configuration configuration_;
    const Services services_;
    UsageQueue queue_;
    std::optional<Task<void>> flushTask_;
    std::optional<std::string> installID_;
    NotificationObserver settingsObserver_;
};

} // namespace quorvel

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "Foundation/CancellationToken.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Url.hpp"

namespace quorvel {

class HttpClient;

// Usage events leave the machine in batches posted to the analytics service's batch endpoint:
// one JSON object with the project key and one entry per event, each with the installation's
// identifier, the event's properties and the properties this process adds to every event.
struct UsageBatch {
    UsageBatch() = delete;

    // The app and the helper send "linux".
    enum class Platform { macos, ios, linux };
    enum class Channel { preview, prod };
    enum class Process { app, helper };

    // The properties every event of this process carries, fixed when the reporter starts.
    struct Common {
        Platform platform = Platform::linux;
        Channel channel = Channel::prod;
        std::string appVersion;
        std::string build;
        Process process = Process::app;
        std::string osVersion; // major and minor, "12" or "24.04"

        // "platform", "channel", "app_version", "build", "process", "os_version" and
        // "$geoip_disable" (true).
        UsageEvent::Properties properties() const;

        bool operator==(const Common&) const = default;
    };

    // One tracked event and when it was tracked.
    struct Item {
        UsageEvent event;
        Date time;

        bool operator==(const Item&) const = default;
    };

    // Accepted; discarded (refused, or no longer allowed to go); may be retried.
    enum class Outcome { sent, dropped, failed };

    // The batch endpoint on the analytics host: the path "/batch/" there.
    static std::optional<Url> endpoint(const Url& host);

    // The batch as compact JSON with sorted keys; a property the event and the common ones share
    // takes the common value. Timestamps are UTC with milliseconds and "Z". Throws JsonError or
    // std::domain_error for a time that cannot be written.
    static std::string body(
        std::string_view apiKey, std::string_view distinctID, const Common& common, std::span<const Item> items);

    // What a response status means for the batch: 2xx sent, other 4xx but 408 and 429 dropped,
    // anything else failed.
    static Outcome outcome(long status);

    // Posts a body to the endpoint (10 s at most) and logs what went wrong; never throws. A
    // cancelled post gives `failed`.
    static boost::asio::awaitable<Outcome> post(
        std::string body, Url endpoint, std::shared_ptr<HttpClient> client, CancellationToken token = {});
};

constexpr auto rawValueTable(UsageBatch::Platform)
{
    using enum UsageBatch::Platform;
    return std::to_array<RawValueCase<UsageBatch::Platform>>({ { macos, "macos" }, { ios, "ios" }, { linux, "linux" } });
}

constexpr auto rawValueTable(UsageBatch::Channel)
{
    using enum UsageBatch::Channel;
    return std::to_array<RawValueCase<UsageBatch::Channel>>({ { preview, "preview" }, { prod, "prod" } });
}

constexpr auto rawValueTable(UsageBatch::Process)
{
    using enum UsageBatch::Process;
    return std::to_array<RawValueCase<UsageBatch::Process>>({ { app, "app" }, { helper, "helper" } });
}

} // namespace quorvel

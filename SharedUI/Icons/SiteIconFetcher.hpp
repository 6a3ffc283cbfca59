#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Day/SiteIconTargets.hpp"
#include "ContextCore/Records/HostRecord.hpp"
#include "Foundation/Actor.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Http/DefaultRoute.hpp"
#include "Platform/Http/NetworkAddress.hpp"

namespace quorvel {

class ContextStore;
class HttpClient;
class NotificationCenter;
class UserDefaults;
struct CaptureBlocklist;

// Fetches the icons of web sites the user visited and stores each as a 64 × 64 PNG on its host's
// row: the site's home page over https (read up to the end of its head), the icons it links
// (at most two) and "/favicon.ico", the first image that decodes. At most four hosts at once, in
// the order they were handed in; a host is tried at most once a week per process (the stored
// check time keeps it back across runs). Posts "SiteIconFetcherDidSaveIcon" after each icon it
// stored.
//
// It contacts web sites only, never under a blocked domain, and follows at most ten redirects,
// each to such a site over https. An address of this computer or a nearby network (loopback,
// private, link-local, shared, unique local) is reached only for a site whose own name resolves
// to one (an intranet site); multicast and unspecified addresses never. A transport failure while
// the machine has no default route counts as offline: nothing is stored and the host may be
// queued again at once.
class SiteIconFetcher : public std::enable_shared_from_this<SiteIconFetcher> {
public:
    static constexpr const char* didSaveIconNotification = "SiteIconFetcherDidSaveIcon";
    static constexpr std::size_t maximumRunning = 4;
    static constexpr std::size_t maximumLinkedIcons = 2;
    static constexpr int maximumRedirects = 10;
    static constexpr std::size_t pageLimit = 262144;
    static constexpr std::size_t imageLimit = 1048576;
    // Seconds: to connect, and without a byte arriving; and for a whole exchange.
    static constexpr double requestTimeout = 10;
    static constexpr double transferTimeout = 20;

    struct Sources {
        std::shared_ptr<ContextStore> store; // none when the program could not open it: nothing is fetched
        std::shared_ptr<HttpClient> http;
        std::shared_ptr<UserDefaults> standard; // the blocked apps and domains
        std::shared_ptr<NotificationCenter> notifications;
        // The addresses a lookup name resolves to.
        std::function<std::vector<std::string>(const std::string& name)> resolve = NetworkAddress::resolve;
        // Whether the machine is offline now.
        std::function<bool()> isOffline = [] { return !DefaultRoute::exists(); };
        std::function<Date()> now = Date::now;
    };

    // The process's fetcher, made on first use: the program's shared store (AppChannel::store()),
    // the shared HTTP client, the standard settings and the shared notification center.
    static std::shared_ptr<SiteIconFetcher> shared();

    // Fetches on a serial executor over `base`. Held by a shared_ptr (its fetches keep it alive).
    SiteIconFetcher(const Executor& base, Sources sources);
    SiteIconFetcher(const SiteIconFetcher&) = delete;
    SiteIconFetcher& operator=(const SiteIconFetcher&) = delete;

    // Queues the hosts among `hosts` that have no icon, were not checked within a week, are web
    // sites and are not blocked; returns at once. Any thread.
    void fetchIcons(const std::map<std::int64_t, HostRecord>& hosts);

    // Hosts handed in and not yet done with (queued or being fetched). Any thread.
    std::size_t pendingCount() const { return pending_.load(); }

    // How much of a page's body is read: up to the end of its first "</head>" (in any case), or
    // its first `pageLimit` bytes; none while neither has arrived.
    static std::optional<std::size_t> pageEnd(ByteView body);

private:
    class Site;

    void enqueue(const std::vector<SiteIconTargets::Host>& hosts);
    void startQueued();
    boost::asio::awaitable<void> fetchAndSave(SiteIconTargets::Host host);
    boost::asio::awaitable<std::optional<Bytes>> findIcon(const std::string& host);
    CaptureBlocklist blocklist() const;

    Actor actor_;
    const Sources sources_;
    const Log log_;
    std::atomic<std::size_t> pending_ { 0 };
    // On the actor.
    std::deque<SiteIconTargets::Host> queue_;
    std::size_t running_ = 0;
    SiteIconTargets::Attempts attempts_;
};

} // namespace quorvel

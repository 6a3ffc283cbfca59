#include "SharedUI/Icons/SiteIconFetcher.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/FaviconLinks.hpp"
#include "CapturePolicy/CaptureBlocklist.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "CapturePolicy/SiteIconRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/HostName.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/RunBlocking.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/Url.hpp"
#include "Foundation/Utf8.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "Platform/Http/NetworkAddress.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Icons/SiteIconImage.hpp"

namespace quorvel {
namespace {

// The machine has no network now: the fetch stops and the host may be tried again soon.
class Offline : public std::runtime_error {
public:
    Offline()
        : std::runtime_error("The machine is offline")
    {
    }
};

// A page or image that did not come: the next candidate is tried.
class FetchFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// One site's fetch: its exchanges, with the redirects they may follow and the addresses they may
// reach.
class SiteIconFetcher::Site {
public:
    Site(const SiteIconFetcher& fetcher, bool isIntranet)
        : fetcher_(fetcher)
        , isIntranet_(isIntranet)
    {
    }

    struct Fetched {
        HttpResponse response;
        Url url; // where it finally came from
    };

    // GET of `url` and of the redirects it may follow; a response other than 200 fails.
    boost::asio::awaitable<Fetched> fetch(Url url, HttpLimits limits) const
    {
        limits.connectTimeout = requestTimeout;
        limits.idleTimeout = requestTimeout;
        limits.allowsAddress = [isIntranet = isIntranet_](const std::string& address) {
            const auto reach = NetworkAddress::reach(address);
            return reach == NetworkAddress::Reach::global || (isIntranet && reach == NetworkAddress::Reach::local);
        };
        for (int redirects = 0;; ++redirects) {
            HttpRequest request;
            request.url = url.text();
            request.limits = limits;
            const CancellationToken never;
            HttpResponse response;
            try {
                response = co_await fetcher_.sources_.http->send(std::move(request), transferTimeout, never);
            } catch (const HttpError& error) {
                if (error.code() == HttpError::Code::transport && fetcher_.sources_.isOffline())
                    throw Offline();
                throw FetchFailed(error.what());
            }
            if (isRedirect(response.status) && redirects < maximumRedirects) {
                const auto location = response.header("Location");
                auto target = location ? url.resolving(*location, Url::Syntax::lenient) : std::nullopt;
                if (target && SiteIconRules::mayFetchIcon(*target, fetcher_.blocklist())) {
                    url = std::move(*target);
                    continue;
                }
            }
            if (response.status != 200)
                throw FetchFailed("The answer's status is " + std::to_string(response.status));
            Fetched fetched { std::move(response), std::move(url) };
            co_return fetched;
        }
    }

    // The icons the page links, on web sites that are not blocked, the best first; none when the
    // page did not come.
    boost::asio::awaitable<std::vector<Url>> linkedIcons(const Url& page) const
    {
        HttpLimits limits;
        limits.hasEnough = [](ByteView body) { return pageEnd(body).has_value(); };
        std::optional<Fetched> fetched;
        try {
            fetched.emplace(co_await fetch(page, std::move(limits)));
        } catch (const FetchFailed&) {
            co_return std::vector<Url> {};
        }
        const Bytes& body = fetched->response.body;
        const std::size_t end = pageEnd(body).value_or(body.size());
        const std::string text = validUtf8(std::string_view(reinterpret_cast<const char*>(body.data()), end));
        const CaptureBlocklist blocklist = fetcher_.blocklist();
        std::vector<Url> icons;
        for (Url& icon : FaviconLinks::iconURLs(text, fetched->url)) {
            if (icons.size() == maximumLinkedIcons)
                break;
            if (SiteIconRules::mayFetchIcon(icon, blocklist))
                icons.push_back(std::move(icon));
        }
        co_return icons;
    }

    // The icon at `url` as the store keeps it; throws FetchFailed when there is none.
    boost::asio::awaitable<Bytes> image(const Url& url) const
    {
        HttpLimits limits;
        limits.maximumBodySize = imageLimit;
        const Fetched fetched = co_await fetch(url, std::move(limits));
        const Bytes& body = fetched.response.body;
        const auto normalize = [&body] { return SiteIconImage::normalizedPNG(body); };
        auto png = co_await runBlocking(normalize);
        if (!png)
            throw FetchFailed("The image cannot be read");
        co_return std::move(*png);
    }

private:
    const SiteIconFetcher& fetcher_;
    const bool isIntranet_;
};

SiteIconFetcher::SiteIconFetcher(const Executor& base, Sources sources)
    : actor_(base)
    , sources_(std::move(sources))
    , log_("icon")
{
}

std::shared_ptr<SiteIconFetcher> SiteIconFetcher::shared()
{
    static const std::shared_ptr<SiteIconFetcher> fetcher = std::make_shared<SiteIconFetcher>(Runtime::shared().executor(),
        Sources {
            .store = AppChannel::store(),
            .http = HttpClient::shared(),
            .standard = UserDefaults::standard(),
            .notifications = NotificationCenter::shared(),
        });
    return fetcher;
}

std::optional<std::size_t> SiteIconFetcher::pageEnd(ByteView body)
{
    static constexpr std::string_view headEnd = "</head>";
    for (std::size_t end = headEnd.size(); end <= std::min(body.size(), pageLimit); ++end) {
        if (body[end - 1] != '>')
            continue;
        const bool matches = std::ranges::equal(body.subspan(end - headEnd.size(), headEnd.size()), headEnd,
            [](std::uint8_t byte, char wanted) { return (byte | 0x20) == (static_cast<std::uint8_t>(wanted) | 0x20); });
        if (matches)
            return end;
    }
    if (body.size() >= pageLimit)
        return pageLimit;
    return std::nullopt;
}

CaptureBlocklist SiteIconFetcher::blocklist() const
{
    return sources_.standard ? CaptureSettings::blocklist(*sources_.standard) : CaptureBlocklist {};
}

void SiteIconFetcher::fetchIcons(const std::map<std::int64_t, HostRecord>& hosts)
{
    const CaptureBlocklist blocklist = this->blocklist();
    auto wanted = SiteIconTargets::hosts(hosts, sources_.now(),
        [&](std::string_view name) { return SiteIconRules::mayFetchIcon(name, blocklist); });
    if (wanted.empty())
        return;
    pending_ += wanted.size();
    boost::asio::post(actor_.executor(),
        [self = shared_from_this(), wanted = std::move(wanted)] { self->enqueue(wanted); });
}

void SiteIconFetcher::enqueue(const std::vector<SiteIconTargets::Host>& hosts)
{
    const auto taken = attempts_.take(hosts, sources_.now());
    pending_ -= hosts.size() - taken.size();
    queue_.insert(queue_.end(), taken.begin(), taken.end());
    startQueued();
}

void SiteIconFetcher::startQueued()
{
    while (running_ < maximumRunning && !queue_.empty()) {
        SiteIconTargets::Host host = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        actor_.spawn([self = shared_from_this(), host = std::move(host)](CancellationToken) -> boost::asio::awaitable<void> {
            try {
                co_await self->fetchAndSave(host);
            } catch (const std::exception&) {
                // Whatever went wrong with one host, the queue goes on.
            }
            --self->running_;
            --self->pending_;
            self->startQueued();
        });
    }
}

boost::asio::awaitable<void> SiteIconFetcher::fetchAndSave(SiteIconTargets::Host host)
{
    if (!sources_.store || !SiteIconRules::mayFetchIcon(host.name, blocklist())) {
        attempts_.forget(host.id);
        co_return;
    }
    std::optional<Bytes> icon;
    try {
        icon = co_await findIcon(host.name);
    } catch (const Offline&) {
        attempts_.forget(host.id);
        co_return;
    }
    const bool found = icon.has_value();
    const auto save = [store = sources_.store, icon = std::move(icon), at = sources_.now(), id = host.id] {
        store->saveHostIcon(icon, at, id);
    };
    try {
        co_await runBlocking(save);
    } catch (const std::exception& error) {
        log_.error(std::string("아이콘 저장 실패: ") + error.what());
        co_return;
    }
    if (found && sources_.notifications)
        sources_.notifications->post(didSaveIconNotification);
}

boost::asio::awaitable<std::optional<Bytes>> SiteIconFetcher::findIcon(const std::string& host)
{
    const auto page = Url::parse("https://" + host + "/");
    const auto fallback = Url::parse("https://" + host + "/favicon.ico");
    const auto name = HostName::lookupName(host);
    if (!page || !fallback || !name)
        co_return std::nullopt;

    const auto resolve = [resolve = sources_.resolve, name = *name] { return resolve(name); };
    const auto addresses = co_await runBlocking(resolve);
    const bool isIntranet = std::ranges::any_of(addresses,
        [](const std::string& address) { return NetworkAddress::reach(address) == NetworkAddress::Reach::local; });
    const Site site(*this, isIntranet);

    std::vector<Url> candidates = co_await site.linkedIcons(*page);
    if (std::ranges::find(candidates, *fallback) == candidates.end())
        candidates.push_back(*fallback);
    for (const Url& candidate : candidates) {
        try {
            co_return co_await site.image(candidate);
        } catch (const FetchFailed&) {
        }
    }
    co_return std::nullopt;
}

} // namespace quorvel

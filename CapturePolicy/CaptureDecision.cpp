#include "CapturePolicy/CaptureDecision.hpp"

#include "CapturePolicy/Browsers.hpp"
#include "CapturePolicy/DomainRules.hpp"
#include "Foundation/Text.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel::CaptureDecision {
namespace {

// Ascending by Unicode code points of the canonically composed texts.
void sortHosts(std::vector<std::string>& hosts)
{
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(hosts.size());
    for (std::string& host : hosts)
        keyed.emplace_back(nfc(host), std::move(host));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t index = 0; index < hosts.size(); ++index)
        hosts[index] = std::move(keyed[index].second);
}

bool within(double first, double second)
{
    return std::fabs(first - second) <= 2.0; // false for a difference that is not a number
}

} // namespace

PageHosts pageHosts(const std::optional<std::vector<std::string>>& pageURLs, const std::vector<std::string>& domains)
{
    if (!pageURLs || pageURLs->empty())
        return { PageHosts::Kind::unreadable };
    std::vector<std::string> hosts;
    for (const std::string& url : *pageURLs) {
        auto host = DomainRules::host(std::string_view(url));
        if (!host)
            return { PageHosts::Kind::unreadable };
        if (DomainRules::isCovered(*host, domains))
            return { PageHosts::Kind::blocked };
        hosts.push_back(std::move(*host));
    }
    sortHosts(hosts);
    return { PageHosts::Kind::hosts, std::move(hosts) };
}

FrontDecision front(const std::optional<std::string>& bundleID, const std::optional<std::vector<std::string>>& pageURLs,
    const CaptureBlocklist& blocklist)
{
    if (blocklist.blocksApp(bundleID))
        return FrontDecision::skip(SkipReason::blockedApp);
    if (!Browsers::isBrowser(bundleID))
        return FrontDecision::capture(bundleID);
    PageHosts pages = pageHosts(pageURLs, blocklist.domains);
    switch (pages.kind) {
    case PageHosts::Kind::blocked:
        return FrontDecision::skip(SkipReason::blockedDomain);
    case PageHosts::Kind::unreadable:
        return FrontDecision::skip(SkipReason::unreadableURL);
    case PageHosts::Kind::hosts:
        break;
    }
    return FrontDecision::capture(bundleID, std::move(pages.hosts));
}

bool framesMatch(const Rect& first, const Rect& second)
{
    const Rect a = first.standardized();
    const Rect b = second.standardized();
    return within(a.x, b.x) && within(a.y, b.y) && within(a.width, b.width) && within(a.height, b.height);
}

std::set<std::uint32_t> shownBrowserWindows(const std::vector<BrowserScreenWindow>& screenWindows,
    const std::map<std::int32_t, std::vector<BrowserAccessibilityWindow>>& accessibilityWindows,
    const std::optional<FrontWindow>& front, const CaptureBlocklist& blocklist)
{
    std::set<std::uint32_t> shown;
    for (const BrowserScreenWindow& window : screenWindows) {
        if (window.bundleID && blocklist.blocksApp(window.bundleID))
            continue;
        // The front decision of this tick has judged the front window already.
        if (front && window.isNormalLayer && window.pid == front->pid && framesMatch(window.frame, front->frame)) {
            shown.insert(window.id);
            continue;
        }
        const auto listed = accessibilityWindows.find(window.pid);
        if (listed == accessibilityWindows.end())
            continue;
        std::vector<const BrowserAccessibilityWindow*> matched;
        for (const BrowserAccessibilityWindow& candidate : listed->second)
            if (framesMatch(candidate.frame, window.frame))
                matched.push_back(&candidate);
        const auto lookalikes
            = std::count_if(screenWindows.begin(), screenWindows.end(), [&](const BrowserScreenWindow& other) {
                  return other.pid == window.pid && framesMatch(other.frame, window.frame);
              });
        // Fewer accessibility windows than screen windows of that size and place cannot be told
        // apart from each other.
        if (matched.empty() || std::cmp_less(matched.size(), lookalikes))
            continue;
        std::vector<std::string> urls;
        bool allRead = true;
        for (const BrowserAccessibilityWindow* candidate : matched) {
            if (!candidate->pageURLs) {
                allRead = false;
                break;
            }
            urls.insert(urls.end(), candidate->pageURLs->begin(), candidate->pageURLs->end());
        }
        if (allRead && pageHosts(urls, blocklist.domains).kind == PageHosts::Kind::hosts)
            shown.insert(window.id);
    }
    return shown;
}

} // namespace quorvel::CaptureDecision

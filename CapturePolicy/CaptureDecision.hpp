#pragma once

#include "CapturePolicy/CaptureBlocklist.hpp"
#include "CapturePolicy/FrontDecision.hpp"
#include "Foundation/Geometry.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvel {

// A browser window that is on screen, as the window list gives it.
struct BrowserScreenWindow {
    std::uint32_t id = 0; // the window's number on the display
    std::int32_t pid = 0; // the owning process
    std::optional<std::string> bundleID; // the owning app's identifier
    Rect frame; // in global screen coordinates
    bool isNormalLayer = false; // a normal window (not a dock, panel or override-redirect window)
};

// A browser window as the accessibility interface reports it.
struct BrowserAccessibilityWindow {
    Rect frame;
    std::optional<std::vector<std::string>> pageURLs; // nothing when they cannot be read
};

// The focused window of the frontmost app.
struct FrontWindow {
    std::int32_t pid = 0;
    Rect frame;
};

// The rules every recorded screen passes. All frames given to one call are in the same global
// screen coordinates. Pure; any thread may call them.
namespace CaptureDecision {

// The page hosts of a window, or why there are none to show.
struct PageHosts {
    enum class Kind { hosts, blocked, unreadable };
    Kind kind = Kind::unreadable;
    std::vector<std::string> hosts; // sorted, duplicates kept; only for `hosts`

    bool operator==(const PageHosts&) const = default;
};

// The first address that is unreadable or on a blocked domain decides; an absent or empty
// list is unreadable.
PageHosts pageHosts(const std::optional<std::vector<std::string>>& pageURLs, const std::vector<std::string>& domains);

// A blocked app is skipped; an app that is not a browser is captured without hosts; a
// browser is captured with its page hosts unless a page is blocked or unreadable.
FrontDecision front(const std::optional<std::string>& bundleID, const std::optional<std::vector<std::string>>& pageURLs,
    const CaptureBlocklist& blocklist);

// The browser windows that may show in the screenshot: the front window (judged by the
// front decision already), and windows whose accessibility windows can be told apart and
// whose pages are all known and none blocked. Windows of blocked apps never show.
std::set<std::uint32_t> shownBrowserWindows(const std::vector<BrowserScreenWindow>& screenWindows,
    const std::map<std::int32_t, std::vector<BrowserAccessibilityWindow>>& accessibilityWindows,
    const std::optional<FrontWindow>& front, const CaptureBlocklist& blocklist);

// Origin and size of the standardised rectangles each differ by at most 2 points.
bool framesMatch(const Rect& first, const Rect& second);

} // namespace CaptureDecision

} // namespace quorvel

#include "CapturePolicy/Browsers.hpp"

#include "Foundation/Text.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel::Browsers {
namespace {

using ExactTable = std::unordered_map<std::string_view, BrowserFamily>;
using PrefixTable = std::vector<std::pair<std::string, BrowserFamily>>;

const ExactTable& exactTable()
{
    static const ExactTable table {
        { "com.apple.safari", BrowserFamily::safari },
        { "com.apple.safaritechnologypreview", BrowserFamily::safari },
        { "com.google.chrome", BrowserFamily::chromium },
        { "com.google.chrome.beta", BrowserFamily::chromium },
        { "com.google.chrome.dev", BrowserFamily::chromium },
        { "com.google.chrome.canary", BrowserFamily::chromium },
        { "org.chromium.chromium", BrowserFamily::chromium },
        { "com.microsoft.edgemac", BrowserFamily::chromium },
        { "com.microsoft.edgemac.beta", BrowserFamily::chromium },
        { "com.microsoft.edgemac.dev", BrowserFamily::chromium },
        { "com.microsoft.edgemac.canary", BrowserFamily::chromium },
        { "com.brave.browser", BrowserFamily::chromium },
        { "com.brave.browser.beta", BrowserFamily::chromium },
        { "com.brave.browser.nightly", BrowserFamily::chromium },
        { "company.thebrowser.browser", BrowserFamily::chromium },
        { "com.vivaldi.vivaldi", BrowserFamily::chromium },
        { "com.operasoftware.opera", BrowserFamily::chromium },
        { "org.mozilla.firefox", BrowserFamily::firefox },
        { "org.mozilla.firefoxdeveloperedition", BrowserFamily::firefox },
        { "org.mozilla.nightly", BrowserFamily::firefox },
        { "app.zen-browser.zen", BrowserFamily::firefox },
    };
    return table;
}

// Web-app wrappers: every Chromium browser's identifier + ".app.", Chromium's own web-app
// windows on Linux, then Safari's web apps. No identifier starts with two prefixes of
// different families.
const PrefixTable& prefixTable()
{
    static const PrefixTable table = [] {
        PrefixTable prefixes;
        for (const auto& [identifier, family] : exactTable())
            if (family == BrowserFamily::chromium)
                prefixes.emplace_back(std::string(identifier) + ".app.", family);
        prefixes.emplace_back("crx_", BrowserFamily::chromium);
        prefixes.emplace_back("com.apple.safari.webapp.", BrowserFamily::safari);
        return prefixes;
    }();
    return table;
}

} // namespace

std::optional<BrowserFamily> family(std::optional<std::string_view> bundleID)
{
    if (!bundleID)
        return std::nullopt;
    const std::string identifier = lowercased(*bundleID);
    if (const auto found = exactTable().find(identifier); found != exactTable().end())
        return found->second;
    for (const auto& [prefix, family] : prefixTable())
        if (identifier.starts_with(prefix))
            return family;
    return std::nullopt;
}

bool isBrowser(std::optional<std::string_view> bundleID)
{
    return family(bundleID).has_value();
}

} // namespace quorvel::Browsers

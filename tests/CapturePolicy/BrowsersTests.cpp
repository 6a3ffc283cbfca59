#include "CapturePolicy/Browsers.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(Browsers, FamilyByIdentifier)
{
    const std::vector<std::pair<std::string, std::optional<BrowserFamily>>> cases {
        { "com.google.Chrome", BrowserFamily::chromium },
        { "COM.APPLE.SAFARI", BrowserFamily::safari },
        { "org.mozilla.firefox", BrowserFamily::firefox },
        { "app.zen-browser.zen", BrowserFamily::firefox },
        { "company.thebrowser.Browser", BrowserFamily::chromium },
        { "com.google.chrome.app.abcdefghijklmnop", BrowserFamily::chromium },
        { "com.microsoft.edgemac.beta.app.xyz", BrowserFamily::chromium },
        { "org.chromium.Chromium.app.x", BrowserFamily::chromium },
        { "com.apple.Safari.WebApp.1234", BrowserFamily::safari },
        // Chromium web-app windows on Linux carry the WM_CLASS "crx_" + the app's id.
        { "crx_abcdefghijklmnop", BrowserFamily::chromium },
        { "CRX_Abc", BrowserFamily::chromium },
        { "crx", std::nullopt },
        { "xcrx_abc", std::nullopt },
        { "com.apple.safari.webapp", std::nullopt },
        { "org.mozilla.firefox.app.xyz", std::nullopt },
        { "com.apple.safaritechnologypreview.webapp.x", std::nullopt },
        { "com.google.chromeos", std::nullopt },
        { "com.google.chrome.application", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& [identifier, expected] : cases) {
        EXPECT_EQ(Browsers::family(identifier), expected) << identifier;
        EXPECT_EQ(Browsers::isBrowser(identifier), expected.has_value()) << identifier;
    }
}

TEST(Browsers, AbsentIdentifierIsNoBrowser)
{
    EXPECT_EQ(Browsers::family(std::nullopt), std::nullopt);
    EXPECT_FALSE(Browsers::isBrowser(std::nullopt));
}

} // namespace
} // namespace quorvel

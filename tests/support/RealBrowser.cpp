#include "tests/support/RealBrowser.hpp"

#include <unistd.h>

#include <fstream>

namespace quorvel::test {

RealBrowser::RealBrowser(const XvfbDesktop& desktop, Kind kind, const std::string& url)
{
    const std::string profile = profile_.path().string();
    if (kind == Kind::firefox) {
        std::ofstream(profile_ / "user.js") << R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.newtabpage.enabled", false);
user_pref("app.update.enabled", false);
)";
        process_ = desktop.start({ "/usr/bin/firefox-esr", "-profile", profile, "-no-remote", url },
            { { "MOZ_CRASHREPORTER_DISABLE", "1" }, { "GSETTINGS_BACKEND", "memory" } });
        return;
    }
    std::vector<std::string> arguments { "/usr/bin/chromium", "--user-data-dir=" + profile, "--no-first-run",
        "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
        "--disable-sync", "--disable-default-apps", "--password-store=basic", "--disable-features=Translate" };
    if (::geteuid() == 0)
        arguments.push_back("--no-sandbox"); // its sandbox refuses to run as root
    arguments.push_back(url);
    process_ = desktop.start(std::move(arguments), { { "GSETTINGS_BACKEND", "memory" } });
}

std::string RealBrowser::appID(Kind kind)
{
    return kind == Kind::firefox ? "org.mozilla.firefox" : "org.chromium.Chromium";
}

std::string RealBrowser::name(Kind kind)
{
    return kind == Kind::firefox ? "firefox" : "chromium";
}

} // namespace quorvel::test

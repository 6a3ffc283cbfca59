#include "Platform/Desktop/WebBrowser.hpp"

#include <system_error>

#include "Platform/Desktop/DesktopEntryLaunch.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"

namespace quorvel {

WebBrowser::WebBrowser(std::shared_ptr<ProcessLauncher> launcher)
    : launcher_(std::move(launcher))
{
}

std::shared_ptr<WebBrowser> WebBrowser::shared()
{
    static const auto browser = std::make_shared<WebBrowser>(ProcessLauncher::shared());
    return browser;
}

std::shared_ptr<LaunchedProcess> WebBrowser::open(const std::string& url) const
{
    auto opener = DesktopEntryLaunch::program("xdg-open");
    if (!opener)
        throw std::system_error(
            std::make_error_code(std::errc::no_such_file_or_directory), "xdg-open is not on the search path");
    return launcher_->launch({ .executable = std::move(*opener), .arguments = { url }, .newSession = true });
}

} // namespace quorvel

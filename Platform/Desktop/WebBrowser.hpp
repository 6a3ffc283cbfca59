#pragma once

#include <memory>
#include <string>

namespace quorvel {

class LaunchedProcess;
class ProcessLauncher;

// The user's web browser, reached through xdg-open: the address is its one argument (never
// through a shell), and the opener runs in a session of its own.
class WebBrowser {
public:
    explicit WebBrowser(std::shared_ptr<ProcessLauncher> launcher);

    // Over the process's launcher.
    static std::shared_ptr<WebBrowser> shared();

    // The opener, started: depending on the desktop it ends once the browser has the address or
    // runs as long as the browser it started; a status other than 0 means no browser took it.
    // Throws std::system_error when xdg-open is not on the search path or cannot be started.
    std::shared_ptr<LaunchedProcess> open(const std::string& url) const;

private:
    std::shared_ptr<ProcessLauncher> launcher_;
};

} // namespace quorvel

#pragma once

#include <memory>
#include <string>

namespace quorvel {

class ProcessLauncher;

// The user's web browser, reached through xdg-open: the address is its one argument (never
// through a shell), and the opener runs in a session of its own without being waited for.
class WebBrowser {
public:
    explicit WebBrowser(std::shared_ptr<ProcessLauncher> launcher);

    // Over the process's launcher.
    static std::shared_ptr<WebBrowser> shared();

    // Throws std::system_error when xdg-open is not on the search path or cannot be started.
    void open(const std::string& url) const;

private:
    std::shared_ptr<ProcessLauncher> launcher_;
};

} // namespace quorvel

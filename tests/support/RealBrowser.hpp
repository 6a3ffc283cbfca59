#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel::test {

// A real browser on a test desktop with a fresh profile of its own, showing one page:
// firefox-esr, or Debian's chromium with what this machine needs of it (no first-run pages, no
// network of its own, no sandbox when it runs as root). It ends with the object.
class RealBrowser {
public:
    enum class Kind { firefox, chromium };

    RealBrowser(const XvfbDesktop& desktop, Kind kind, const std::string& url);

    // The browser's process, whose windows carry its id.
    std::int32_t pid() const { return process_->pid(); }
    // The app id of its windows.
    static std::string appID(Kind kind);
    static std::string name(Kind kind);

private:
    TemporaryDirectory profile_;
    std::unique_ptr<Subprocess> process_;
};

} // namespace quorvel::test

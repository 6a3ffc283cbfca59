#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// A private desktop home, set in this process's environment while the object lives, whose
// default handler for http and https is a stand-in browser, so that the real xdg-open started
// from here reaches it. The stand-in writes down each address it is given, fetches it with curl
// (trusting the test authority), follows redirects to http and https itself, and hands an address
// of any other scheme to xdg-open, as a browser does with an external protocol. Other schemes can
// be given handler programs, started with the address as their one argument.
class StandInBrowser {
public:
    struct Options {
        // The PEM file of the authority the stand-in trusts.
        std::filesystem::path certificateAuthorities;
        // A scheme ("quorvel-apple") and the program that handles its addresses.
        std::vector<std::pair<std::string, std::filesystem::path>> schemeHandlers;
        // Further variables of the environment while the object lives.
        std::vector<std::pair<std::string, std::string>> environment;
    };

    explicit StandInBrowser(Options options);
    ~StandInBrowser();

    // The addresses the stand-in was given, in order.
    std::vector<std::string> visited() const;

private:
    TemporaryDirectory home_;
    std::unique_ptr<ScopedEnvironment> environment_;
};

} // namespace quorvel::test

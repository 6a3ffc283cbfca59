#include "Platform/Desktop/WebBrowser.hpp"

#include <gtest/gtest.h>

#include "Foundation/Runtime.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/StandInBrowser.hpp"

namespace quorvel {
namespace {

// The real xdg-open of a desktop without a known environment, in a private home whose default
// handler for https is a stand-in browser.
TEST(WebBrowser, OpensTheAddressAsOneArgumentWithTheDefaultHandler)
{
    const test::StandInBrowser standIn({});
    const std::string url = "https://accounts.invalid/o/oauth2/v2/auth?client_id=a.b&scope=openid%20email"
                            "&login_hint=kim%2Bwork%40example.com&x=$(touch%20y)";
    const auto opener = WebBrowser(ProcessLauncher::shared()).open(url);
    EXPECT_EQ(test::blockOn(Runtime::shared().executor(), opener->exitStatus(),
                  std::chrono::seconds(30)),
        0);
    EXPECT_EQ(standIn.visited(), std::vector<std::string> { url });
}

TEST(WebBrowser, WithoutXdgOpenNothingStarts)
{
    const test::ScopedEnvironment path(std::map<std::string, std::string> { { "PATH", "/nonexistent" } });
    EXPECT_THROW(WebBrowser(ProcessLauncher::shared()).open("https://example.com/"), std::system_error);
}

} // namespace
} // namespace quorvel

#include "Platform/WebBrowser.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "Platform/ProcessLauncher.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file)
{
    std::ifstream in(file);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The real xdg-open of a desktop without a known environment, in a private home whose default
// handler for https is a stand-in browser that writes down the address it was given.
TEST(WebBrowser, OpensTheAddressAsOneArgumentWithTheDefaultHandler)
{
    const test::TemporaryDirectory home;
    const fs::path received = home.path() / "received";
    const fs::path standIn = home.path() / "stand-in-browser";
    std::ofstream(standIn) << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" << received.string() << ".part'\nmv '"
                           << received.string() << ".part' '" << received.string() << "'\n";
    fs::permissions(standIn, fs::perms::owner_all);
    fs::create_directories(home.path() / "data" / "applications");
    std::ofstream(home.path() / "data" / "applications" / "stand-in-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" << standIn.string()
        << " %u\nMimeType=x-scheme-handler/https;\n";
    fs::create_directories(home.path() / "config");
    std::ofstream(home.path() / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=stand-in-browser.desktop\n";
    const char* display = std::getenv("DISPLAY");
    const test::ScopedEnvironment environment({ { "HOME", home.path().string() },
        { "XDG_DATA_HOME", (home.path() / "data").string() }, { "XDG_CONFIG_HOME", (home.path() / "config").string() },
        { "XDG_DATA_DIRS", (home.path() / "none").string() }, { "XDG_CONFIG_DIRS", (home.path() / "none").string() },
        { "XDG_CURRENT_DESKTOP", "" }, { "DESKTOP_SESSION", "" }, { "BROWSER", "" },
        { "DISPLAY", display ? display : ":0" } });

    const std::string url = "https://accounts.example.com/o/oauth2/v2/auth?client_id=a.b&scope=openid%20email"
                            "&login_hint=kim%2Bwork%40example.com";
    WebBrowser(ProcessLauncher::shared()).open(url);
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(received); }, std::chrono::seconds(20)))
        << "the stand-in browser was not started";
    EXPECT_EQ(contents(received), url + "|1");
}

} // namespace
} // namespace quorvel

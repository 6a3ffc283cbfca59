// Error reporting in the two real programs of a test installation whose bundles carry a report
// address and an account server: the app and the helper it launches each keep their own report
// folder, and each traces its account-server requests. The account is signed in through the
// keyring (gnome-keyring on a private bus), as the app leaves it for the helper.

#include <signal.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "AccountCore/AccountSession.hpp"
#include "AppSupport/AccountKeychain.hpp"
#include "AppSupport/AppChannel.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/ErrorReports/ReportTransaction.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/ReportEndpoint.hpp"
#include "tests/support/SecretServiceSession.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ErrorReportProgramsTest : public testing::Test {
protected:
    ErrorReportProgramsTest()
    {
        installation.addInfo({ { "QuorvelErrorReportDSN", endpoint.dsn() }, { "QuorvelServerURL", server.baseURL() } });
        test::TestInstallation::install(test::builtProgram("quorvel-program"), installation.appProgram());
        test::TestInstallation::install(test::builtProgram("quorvel-helper-program"), installation.helperProgram());

        // Both programs trust the two test authorities.
        std::ofstream authorities(folder.path() / "authorities.pem");
        for (const auto& file : { server.certificateAuthorities(), endpoint.certificateAuthorities() })
            authorities << std::ifstream(file).rdbuf();

        server.addAccount("me@example.com", "password1");
        const auto shared = std::make_shared<UserDefaults>(
            SettingsFolder::open(folder.path() / "config" / "quorvel", NotificationCenter::make()), identifier() + ".helper");
        const AccountKeychain keychain(
            *Url::parse(server.baseURL()), std::make_shared<SecretServiceStore>(), shared, identifier());
        const AccountSession session { server.issueToken("me@example.com"), "me@example.com" };
        EXPECT_TRUE(keychain.write(byteView(session.encoded()), keychain.sessionItem()));
        EXPECT_TRUE(keychain.write(Bytes(32, 0x5A), keychain.syncKeyItem()));
    }
    ~ErrorReportProgramsTest() override
    {
        for (const auto& helper : helpers().here)
            ::kill(helper.pid, SIGKILL);
    }

    // A preview build, whose traces are all kept.
    static std::string identifier() { return "co.brenlow.quorvel.reporttest" + std::to_string(::getpid()) + ".preview"; }

    std::map<std::string, std::optional<std::string>> environment() const
    {
        const fs::path home = folder.path();
        return { { "QT_QPA_PLATFORM", "offscreen" }, { "HOME", (home / "home").string() },
            { "XDG_CONFIG_HOME", (home / "config").string() }, { "XDG_DATA_HOME", (home / "data").string() },
            { "XDG_CACHE_HOME", (home / "cache").string() }, { "XDG_CONFIG_DIRS", (home / "config-dirs").string() },
            { "DBUS_SESSION_BUS_ADDRESS", keyring.busAddress() },
            { "CURL_CA_BUNDLE", (home / "authorities.pem").string() } };
    }

    AppChannel::RunningApplications helpers() const
    {
        return AppChannel::runningApplications(identifier() + ".helper", fs::canonical(installation.helperBundle()));
    }

    // The off-count folders in a program's report folder.
    std::vector<std::string> reportFolders(const std::string& bundleIdentifier) const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator entry(folder.path() / "cache" / bundleIdentifier / "reports", error), end;
             !error && entry != end; entry.increment(error))
            names.push_back(entry->path().filename().string());
        return names;
    }

    // Whether a request to this route ("GET /v1/auth/get-session", a query aside) arrived carrying a trace.
    bool tracedRequest(const std::string& route) const
    {
        for (const auto& request : server.requests()) {
            if ((request.method + " " + request.target).starts_with(route)
                && !request.header(ReportTransaction::traceHeaderName).value_or("").empty())
                return true;
        }
        return false;
    }

    test::SecretServiceSession keyring;
    test::TemporaryDirectory folder;
    test::FakeAccountServer server { folder.path() };
    test::ReportEndpoint endpoint { folder.path() };
    test::TestInstallation installation { folder.path() / "Quorvel", identifier(), "1" };
};

TEST_F(ErrorReportProgramsTest, TheAppAndItsHelperEachKeepTheirOwnReportsAndTraceTheirAccountRequests)
{
    test::Subprocess app({ { installation.appProgram().string() }, environment() });

    EXPECT_TRUE(test::waitUntil([&] { return tracedRequest("GET /v1/auth/get-session"); }, 60s))
        << "the app's session check";
    EXPECT_TRUE(test::waitUntil([&] { return tracedRequest("PUT /v1/heartbeat"); }, 60s)) << "the helper's heartbeat";
    EXPECT_EQ(reportFolders(identifier()), std::vector<std::string> { "0" });
    EXPECT_EQ(reportFolders(identifier() + ".helper"), std::vector<std::string> { "0" });
}

} // namespace
} // namespace quorvel

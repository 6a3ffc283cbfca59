// Apple's web sign-in end to end: the real xdg-open starts a stand-in browser, which follows a
// fake provider to its return page and from there to a "quorvel-apple:" address; the desktop
// starts the real `quorvel` of a test installation with it, which hands it to the running app
// (this test, owning the installation's name on a bus of its own) and leaves; the account's web
// sign-in gets its token that way.

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/AppleAuthorization.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/SignIn/BrowserAuthorization.hpp"
#include "Platform/SignIn/BrowserCallbacks.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/DBus/DBusInstanceChannel.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "Quorvel/Account/WebSignIn.hpp"
#include "Quorvel/App/AppInstance.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeIdentityProvider.hpp"
#include "tests/support/KeepingLauncher.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/StandInBrowser.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class AppleSignInTest : public testing::Test {
protected:
    AppleSignInTest()
    {
        const fs::path root = installation();
        fs::create_directories(root / "bin");
        std::ofstream(root / "Info.json") << R"({"CFBundleIdentifier": ")" << identifier()
                                          << R"(", "CFBundleName": "Quorvel", "CFBundleExecutable": "quorvel"})";
        // A hard link, which /proc/<pid>/exe does not see through, where the file system allows one.
        std::error_code error;
        fs::create_hard_link(test::builtProgram("quorvel-program"), program(), error);
        if (error)
            fs::copy_file(test::builtProgram("quorvel-program"), program());

        channel = test::blockOn(Runtime::shared().executor(),
            DBusInstanceChannel::claim(bus, AppInstance::busName(identifier() + ".relay." + root.string()),
                [this](const RelayPeer& peer) { return peer.executable == program(); }, Runtime::shared().executor(),
                [this](std::string request) {
                    AppInstance::take(std::move(request), *callbacks, [](const std::string&) {});
                }));
    }

    ~AppleSignInTest() override { launcher->waitForAll(); }

    static std::string identifier() { return "co.brenlow.quorvel.appletest" + std::to_string(::getpid()); }
    fs::path installation() const { return fs::canonical(folder.path()) / "Quorvel"; }
    fs::path program() const { return installation() / "bin" / "quorvel"; }

    // One attempt as the app makes it: fresh values, the browser, the token of the callback.
    std::pair<std::string, AppleAuthorization> signIn()
    {
        auto apple = AppleAuthorization::make("co.example.web", provider.url("/apple/return"));
        apple.endpoint = provider.url("/auth/authorize");
        const std::string callback = test::blockOn(Runtime::shared().executor(),
            authorization.callback(apple.authorizationURL(), std::string(AppleAuthorization::callbackScheme), {}),
            std::chrono::seconds(90));
        return { apple.idToken(callback), apple };
    }

    test::TemporaryDirectory folder;
    test::PrivateBus privateBus;
    std::shared_ptr<DBusConnection> bus = DBusConnection::open(privateBus.address(), Runtime::shared().executor());
    std::shared_ptr<BrowserCallbacks> callbacks = std::make_shared<BrowserCallbacks>();
    std::unique_ptr<DBusInstanceChannel> channel;
    test::FakeIdentityProvider provider { folder.path() };
    test::StandInBrowser browser { { .certificateAuthorities = provider.certificateAuthorities(),
        .schemeHandlers = { { "quorvel-apple", program() } },
        .environment = { { "DBUS_SESSION_BUS_ADDRESS", privateBus.address() }, { "QT_QPA_PLATFORM", "offscreen" } } } };
    std::shared_ptr<test::KeepingLauncher> launcher = std::make_shared<test::KeepingLauncher>();
    BrowserAuthorization authorization { std::make_shared<WebBrowser>(launcher), callbacks };
};

TEST_F(AppleSignInTest, TheReturnPageReachesTheRunningAppThroughASecondStart)
{
    ASSERT_NE(channel, nullptr);
    // A callback while no attempt waits is dropped.
    EXPECT_EQ(test::Subprocess::run({ { program().string(), "quorvel-apple:done?state=early&id_token=old" },
                  { { "DBUS_SESSION_BUS_ADDRESS", privateBus.address() }, { "QT_QPA_PLATFORM", "offscreen" } } }),
        0);

    const auto [token, apple] = signIn();
    const Json claims = test::FakeIdentityProvider::claims(token);
    EXPECT_EQ(claims.value("nonce", ""), apple.hashedNonce());
    EXPECT_EQ(claims.value("aud", ""), "co.example.web");
    EXPECT_EQ(provider.lastAuthorization().at("response_mode"), "form_post");
}

TEST_F(AppleSignInTest, TheAccountsWebSignInGetsTheTokenForItsNonceThroughASecondStart)
{
    ASSERT_NE(channel, nullptr);
    const WebSignIn webSignIn(std::make_shared<BrowserAuthorization>(std::make_shared<WebBrowser>(launcher), callbacks),
        std::make_shared<CurlHttpClient>(), std::nullopt, { "", "", provider.url("/auth/authorize") });
    const auto result = test::blockOn(Runtime::shared().executor(),
        webSignIn.signInWithApple({ "co.example.web", *Url::parse(provider.url("/apple/return")) }, {}),
        std::chrono::seconds(90));
    auto made = AppleAuthorization::make("co.example.web", provider.url("/apple/return"));
    made.nonce = result.nonce;
    EXPECT_EQ(test::FakeIdentityProvider::claims(result.idToken).value("nonce", ""), made.hashedNonce())
        << "the raw nonce returned is the one whose hash went to the provider";
}

TEST_F(AppleSignInTest, ACallbackWithAnotherStateFails)
{
    ASSERT_NE(channel, nullptr);
    provider.answerWithState("forged");
    try {
        signIn();
        FAIL() << "signed in with a forged state";
    } catch (const AccountFailure& failure) {
        EXPECT_EQ(failure.code(), AccountFailure::Code::appleFailed);
    }
}

} // namespace
} // namespace quorvel

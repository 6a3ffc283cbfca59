// Sign-out and account deletion by the account store, against the fake account server, a real
// keyring and a relay that the helper's side hears.
#include <future>

#include <gmock/gmock.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "Platform/SignIn/BrowserAuthorization.hpp"
#include "Platform/SignIn/BrowserCallbacks.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "tests/Quorvel/Account/AccountFixture.hpp"
#include "tests/support/FakeIdentityProvider.hpp"
#include "tests/support/StandInBrowser.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Code = AccountFailure::Code;

class AccountDeletionTest : public test::AccountFixture {
protected:
    std::shared_ptr<AccountStore> signedInStore(const std::string& email = "kim@example.com")
    {
        server.addAccount(email, "password1");
        auto store = startedStore();
        run(store->signIn(email, "password1"));
        heardAfterTheWait();
        return store;
    }
};

TEST_F(AccountDeletionTest, SignOutClearsEverythingAtOnceEvenWithTheServerDown)
{
    const auto signedOut = startedStore();
    const std::size_t before = server.requests().size();
    signedOut->signOut();
    EXPECT_THAT(heardAfterTheWait(), IsEmpty());
    EXPECT_EQ(server.requests().size(), before);

    const auto store = signedInStore();
    const std::string token = store->account()->session.token;
    server.script("POST", "v1/auth/sign-out", test::FakeAccountServer::Response::dropped());
    store->signOut();
    EXPECT_FALSE(store->account());
    EXPECT_EQ(standard->string("lastLoginMethod"), "credential");
    EXPECT_THAT(heardOnceSent(), ElementsAre("accountChanged"));
    EXPECT_FALSE(keychain().readSession());
    EXPECT_FALSE(storedKey());
    EXPECT_TRUE(runUntil([&] {
        const auto requests = server.requests();
        return !requests.empty() && requests.back().target == "/v1/auth/sign-out"
            && requests.back().header("Authorization") == "Bearer " + token;
    }));
}

TEST_F(AccountDeletionTest, AWrongPasswordKeepsTheAccountAndTheRightOneDeletesIt)
{
    const auto store = signedInStore();
    EXPECT_EQ(run(store->loginMethods()), std::set<LoginMethod> { LoginMethod::password });
    EXPECT_EQ(failureOf(store->deleteAccount("password2")), Code::wrongPassword);
    EXPECT_TRUE(store->account());
    EXPECT_TRUE(server.hasAccount("kim@example.com"));

    EXPECT_EQ(failureOf(store->deleteAccount("password1")), std::nullopt);
    EXPECT_FALSE(store->account());
    EXPECT_FALSE(server.hasAccount("kim@example.com"));
    EXPECT_EQ(store->lastLoginMethod(), std::nullopt);
    EXPECT_EQ(standard->object("lastLoginMethod"), std::nullopt);
    EXPECT_THAT(heardOnceSent(), ElementsAre("accountChanged"));
    EXPECT_FALSE(keychain().readSession());
}

TEST_F(AccountDeletionTest, ARefusedSessionEndsItAndIsReportedAsUnauthorized)
{
    const auto store = signedInStore();
    server.revokeToken(store->account()->session.token);
    EXPECT_EQ(failureOf(store->deleteAccount("password1")), Code::unauthorized);
    EXPECT_FALSE(store->account());
    EXPECT_THAT(heardOnceSent(), ElementsAre("accountChanged"));
    EXPECT_FALSE(keychain().readSession());
    EXPECT_EQ(failureOf(store->deleteAccount("password1")), Code::unauthorized) << "signed out";
}

TEST_F(AccountDeletionTest, AProviderWithoutSettingsFailsBeforeAnyBrowser)
{
    googleClientID.reset();
    const auto store = signedInStore();
    EXPECT_EQ(failureOf(store->deleteAccountWithGoogle()), Code::googleFailed);
    EXPECT_EQ(failureOf(store->deleteAccountWithApple()), Code::appleFailed);
    EXPECT_EQ(launcher->count(), 0u);
    EXPECT_TRUE(store->account());
}

TEST_F(AccountDeletionTest, ADeletionConfirmedAfterAnotherSignInLeavesTheNewAccount)
{
    const auto store = signedInStore();
    std::promise<void> answer;
    server.holdNext("POST", "v1/auth/delete-user", answer.get_future().share());
    const std::size_t before = server.requests().size();
    auto deletion = boost::asio::co_spawn(context, store->deleteAccount("password1"), boost::asio::use_future);
    ASSERT_TRUE(runUntil([&] { return server.requests().size() > before; }));
    store->signOut();
    server.addAccount("lee@example.com", "password2");
    run(store->signIn("lee@example.com", "password2"));
    answer.set_value();
    ASSERT_TRUE(runUntil([&] { return deletion.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    deletion.get();
    EXPECT_FALSE(server.hasAccount("kim@example.com"));
    ASSERT_TRUE(store->account());
    EXPECT_EQ(store->account()->session.email, "lee@example.com");
    EXPECT_TRUE(keychain().readSession());
    EXPECT_EQ(standard->string("lastLoginMethod"), "credential");
}

TEST_F(AccountDeletionTest, TheGoogleConfirmationAsksForTheAccountsAddress)
{
    test::TemporaryDirectory providerFolder;
    test::FakeIdentityProvider provider { providerFolder.path() };
    test::StandInBrowser browser { { .certificateAuthorities = provider.certificateAuthorities() } };
    webSignIn = std::make_shared<WebSignIn>(
        std::make_shared<BrowserAuthorization>(std::make_shared<WebBrowser>(launcher), std::make_shared<BrowserCallbacks>()),
        std::make_shared<CurlHttpClient>(
            CurlHttpClient::Options { .certificateAuthorities = provider.certificateAuthorities() }),
        std::nullopt,
        WebSignIn::Endpoints { provider.url("/o/oauth2/v2/auth"), provider.url("/token"), provider.url("/auth/authorize") });
    const auto store = signedInStore("kim+work@example.com");
    // The server knows no Google identity for the account, so it refuses the deletion.
    EXPECT_EQ(failureOf(store->deleteAccountWithGoogle()), Code::googleFailed);
    EXPECT_EQ(provider.lastAuthorization().at("login_hint"), "kim+work@example.com");
    EXPECT_TRUE(store->account());
}

} // namespace
} // namespace quorvel

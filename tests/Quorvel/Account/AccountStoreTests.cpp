// The account store's restore at launch, its session check, sign-in and local sign-out, against
// the fake account server, a real keyring and a relay that the helper's side hears.
#include <future>

#include <gmock/gmock.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "tests/Quorvel/Account/AccountFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Code = AccountFailure::Code;

class AccountStoreTest : public test::AccountFixture {
};

TEST_F(AccountStoreTest, TheRestoreKeepsAGoodKeyAndReplacesAMissingOrShortOne)
{
    struct Case {
        const char* name;
        std::optional<std::size_t> keyLength;
        bool keeps;
    };
    for (const auto& [name, keyLength, keeps] :
        { Case { "good", 32, true }, Case { "missing", std::nullopt, false }, Case { "short", 31, false } }) {
        SCOPED_TRACE(name);
        keychain().remove(keychain().syncKeyItem());
        const AccountSession session = storeSignedIn(keyLength);
        const auto store = startedStore();

        ASSERT_TRUE(store->account());
        EXPECT_EQ(store->account()->session, session);
        ASSERT_TRUE(store->account()->dataKey);
        EXPECT_EQ(store->account()->dataKey->size(), 32u);
        EXPECT_EQ(storedKey(), store->account()->dataKey);
        EXPECT_EQ(*store->account()->dataKey == Bytes(32, 0x5A), keeps);
        EXPECT_TRUE(store->isSyncOn()) << "a switch never stored reads as on";
        EXPECT_THAT(heardAfterTheWait(), ElementsAre("sessionLoaded"));
    }
}

TEST_F(AccountStoreTest, AKeyTheKeyringRefusesLeavesTheAccountWithoutKeyAndIsNotReplaced)
{
    storeSignedIn();
    secrets->refusesKey = true;
    const auto store = startedStore();
    ASSERT_TRUE(store->account());
    EXPECT_FALSE(store->account()->dataKey);
    secrets->refusesKey = false;
    EXPECT_EQ(storedKey(), Bytes(32, 0x5A));
}

TEST_F(AccountStoreTest, WithoutASessionItemTheStoreLoadsSignedOutAndPostsNothing)
{
    const auto store = makeStore();
    std::vector<AccountStore::Field> told;
    store->onChange().add([&](AccountStore::Field field) { told.push_back(field); });
    store->start();
    EXPECT_FALSE(store->isLoaded()) << "the keyring is read off the main executor";
    run(store->restoring()->result());
    EXPECT_TRUE(store->isLoaded());
    EXPECT_FALSE(store->account());
    // The account is written (to none), the switch read (never stored: on), then the store is loaded.
    EXPECT_THAT(told, ElementsAre(AccountStore::Field::account, AccountStore::Field::isSyncOn, AccountStore::Field::isLoaded));
    EXPECT_THAT(heardAfterTheWait(), IsEmpty());
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(AccountStoreTest, TheSessionCheckKeepsTheAccountUnlessTheServerNoLongerKnowsTheSession)
{
    struct Case {
        const char* name;
        std::optional<test::FakeAccountServer::Response> answer; // none: the server's own
        bool revoked;
        bool keeps;
    };
    for (const auto& [name, answer, revoked, keeps] : {
             Case { "valid", std::nullopt, false, true },
             Case { "offline", test::FakeAccountServer::Response::dropped(), false, true },
             Case { "server fault", test::FakeAccountServer::Response::json(500, "{}"), false, true },
             Case { "401", std::nullopt, true, false },
             Case { "null body", test::FakeAccountServer::Response::json(200, "null"), false, false },
         }) {
        SCOPED_TRACE(name);
        const AccountSession session = storeSignedIn();
        if (revoked)
            server.revokeToken(session.token);
        if (answer)
            server.script("GET", "v1/auth/get-session", *answer);
        const auto store = startedStore();
        EXPECT_EQ(store->account().has_value(), keeps);
        const std::vector<std::string> announced = keeps ? std::vector<std::string> { "sessionLoaded" }
                                                         : std::vector<std::string> { "sessionLoaded", "accountChanged" };
        EXPECT_EQ(heardOnceSent(announced.size()), announced);
        EXPECT_EQ(keychain().readSession().has_value(), keeps);
        EXPECT_EQ(storedKey().has_value(), keeps);
    }
}

TEST_F(AccountStoreTest, SignInStoresTheSessionWithAFreshKeyTurnsSyncOffAndRemembersTheMethod)
{
    server.addAccount("kim@example.com", "password1");
    keychain().write(Bytes(32, 0x11), keychain().syncKeyItem());
    const auto store = startedStore();
    ASSERT_FALSE(store->account());
    EXPECT_EQ(failureOf(store->signIn("kim@example.com", "wrong password")), Code::wrongCredentials);
    EXPECT_FALSE(store->account());

    EXPECT_EQ(failureOf(store->signIn("kim@example.com", "password1")), std::nullopt);
    ASSERT_TRUE(store->account());
    EXPECT_EQ(store->account()->session.email, "kim@example.com");
    EXPECT_TRUE(server.isValidToken(store->account()->session.token));
    EXPECT_EQ(keychain().readSession(), store->account()->session);
    ASSERT_TRUE(store->account()->dataKey);
    EXPECT_EQ(storedKey(), store->account()->dataKey);
    EXPECT_NE(storedKey(), Bytes(32, 0x11));
    EXPECT_EQ(storedSyncSwitch(), SettingsValue(false));
    EXPECT_FALSE(store->isSyncOn());
    EXPECT_EQ(store->lastLoginMethod(), LoginMethod::password);
    EXPECT_EQ(standard->string("lastLoginMethod"), "credential");
    // The helper hears of it once the relay's wait has passed.
    EXPECT_THAT(heardNow(), IsEmpty());
    EXPECT_THAT(heardAfterTheWait(), ElementsAre("sessionLoaded"));

    // A second sign-in finishing while signed in changes nothing and succeeds.
    const auto before = store->account();
    server.addAccount("lee@example.com", "password2");
    EXPECT_EQ(failureOf(store->signIn("lee@example.com", "password2")), std::nullopt);
    EXPECT_EQ(store->account(), before);
    EXPECT_EQ(storedKey(), before->dataKey);
    EXPECT_THAT(heardAfterTheWait(), IsEmpty());
}

TEST_F(AccountStoreTest, ACancelledSignInChangesNothing)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    CancellationSource cancel;
    // Never answered: the cancel alone ends the sign-in.
    std::promise<void> answer;
    server.holdNext("POST", "v1/auth/sign-in/email", answer.get_future().share());
    const std::size_t before = server.requests().size();
    auto signIn = boost::asio::co_spawn(context, store->signIn("kim@example.com", "password1", cancel.token()),
        boost::asio::use_future);
    ASSERT_TRUE(runUntil([&] { return server.requests().size() > before; }));
    cancel.cancel();
    ASSERT_TRUE(runUntil([&] { return signIn.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_THROW(signIn.get(), Cancelled);
    EXPECT_FALSE(store->account());
    EXPECT_FALSE(keychain().readSession());
    EXPECT_THAT(heardAfterTheWait(), IsEmpty());
}

TEST_F(AccountStoreTest, LocalSignOutKeepsTheLastMethodAndForgetsThePhone)
{
    storeSignedIn();
    const auto store = startedStore();
    store->rememberLoginMethod(LoginMethod::google);
    run(store->refreshIphoneConnection());
    ASSERT_EQ(store->isIphoneConnected(), false);
    heardAfterTheWait();

    store->clearLocalSession();
    EXPECT_FALSE(store->account());
    EXPECT_EQ(store->isIphoneConnected(), std::nullopt);
    EXPECT_EQ(storedSyncSwitch(), SettingsValue(false));
    EXPECT_EQ(store->lastLoginMethod(), LoginMethod::google);
    EXPECT_EQ(standard->string("lastLoginMethod"), "google");
    // The keyring is left off the main executor; the helper hears of it once both items are gone.
    EXPECT_THAT(heardOnceSent(), ElementsAre("accountChanged"));
    EXPECT_FALSE(keychain().readSession());
    EXPECT_FALSE(storedKey());
    EXPECT_EQ(shared->object(keychain().sessionItem().flagKey()), std::nullopt);
}

// A locked keyring waits for its unlock prompt: the window's thread never waits with it.
TEST_F(AccountStoreTest, TheKeyringIsReadAndWrittenOffTheMainExecutor)
{
    storeSignedIn();
    const auto store = startedStore();
    store->signOut();
    EXPECT_THAT(heardOnceSent(2), ElementsAre("sessionLoaded", "accountChanged"));
    server.addAccount("lee@example.com", "password2");
    run(store->signIn("lee@example.com", "password2"));
    run(store->ensureDataKey(*store->account()));

    const auto callers = secrets->callers();
    EXPECT_FALSE(callers.empty());
    EXPECT_FALSE(callers.contains(std::this_thread::get_id())) << "the main executor runs on the test's thread";
}

TEST_F(AccountStoreTest, TheLastLoginMethodIsReadByItsExactRawValue)
{
    struct Case {
        const char* stored;
        std::optional<LoginMethod> method;
    };
    for (const auto& [stored, method] : { Case { "credential", LoginMethod::password },
             Case { "google", LoginMethod::google }, Case { "apple", LoginMethod::apple },
             Case { "password", std::nullopt }, Case { "Google", std::nullopt }, Case { "", std::nullopt } }) {
        SCOPED_TRACE(stored);
        standard->set("lastLoginMethod", SettingsValue(std::string(stored)));
        EXPECT_EQ(makeStore()->lastLoginMethod(), method);
    }
    standard->removeObject("lastLoginMethod");
    EXPECT_EQ(makeStore()->lastLoginMethod(), std::nullopt);
}

TEST_F(AccountStoreTest, WithoutAServerTheStoreIsLoadedSignedOutAndSignInFailsWithoutABrowser)
{
    appleSignIn = AppIdentity::AppleSignInSettings { "co.example.web", *Url::parse("https://example.com/apple") };
    storeSignedIn();
    const auto store = makeStore(std::nullopt);
    EXPECT_FALSE(store->client());
    EXPECT_FALSE(store->keychain());
    store->start();
    EXPECT_TRUE(store->isLoaded());
    EXPECT_FALSE(store->account());
    EXPECT_FALSE(store->restoring());

    EXPECT_EQ(failureOf(store->signIn("user1@example.com", "password1")), Code::notConfigured);
    EXPECT_EQ(failureOf(store->verifyEmail("user1@example.com", "123456")), Code::notConfigured);
    EXPECT_EQ(failureOf(store->continueWithGoogle()), Code::googleFailed);
    EXPECT_EQ(failureOf(store->continueWithApple()), Code::appleFailed);
    EXPECT_EQ(launcher->count(), 0u);
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(AccountStoreTest, AProviderWithoutSettingsFailsWithoutABrowser)
{
    googleClientID.reset();
    const auto store = startedStore();
    EXPECT_EQ(failureOf(store->continueWithGoogle()), Code::googleFailed);
    EXPECT_EQ(failureOf(store->continueWithApple()), Code::appleFailed);
    EXPECT_EQ(launcher->count(), 0u);
}

TEST_F(AccountStoreTest, TheFlowClockRefreshesTheSyncSwitch)
{
    storeSignedIn();
    const auto store = startedStore();
    ASSERT_TRUE(store->isSyncOn());
    shared->set("syncOn." + serverURL().text(), SettingsValue(false));
    EXPECT_TRUE(store->isSyncOn());
    center->post(AccountStore::flowClockDidChange);
    EXPECT_TRUE(runUntil([&] { return !store->isSyncOn(); }));
}

} // namespace
} // namespace quorvel

// The sign-in flow's operations bound to the account store, against the fake account server and
// a real keyring.
#include <gmock/gmock.h>

#include "tests/Quorvel/Account/AccountFixture.hpp"

namespace quorvel {
namespace {

using testing::IsEmpty;
using Code = AccountFailure::Code;

class AccountLoginActionsTest : public test::AccountFixture {
};

// The operation without its result.
template <class T> boost::asio::awaitable<void> discarding(boost::asio::awaitable<T> operation)
{
    co_await std::move(operation);
}

TEST_F(AccountLoginActionsTest, SignUpAndTheCodeSignTheStoreInAndThePairingGoesToItsAccount)
{
    const auto store = startedStore();
    const LoginActions actions = store->loginActions();

    run(actions.signUp("kim@example.com", "password1", {}));
    EXPECT_TRUE(server.hasAccount("kim@example.com"));
    EXPECT_FALSE(store->account());
    const auto firstCode = server.lastCode("kim@example.com");
    run(actions.resendVerification("kim@example.com", {}));
    const auto code = server.lastCode("kim@example.com");
    ASSERT_TRUE(code);
    EXPECT_NE(code, firstCode);

    EXPECT_EQ(failureOf(actions.verifyEmail("kim@example.com", "000000", {})), Code::wrongCode);
    EXPECT_EQ(failureOf(actions.verifyEmail("kim@example.com", *code, {})), std::nullopt);
    ASSERT_TRUE(store->account());
    EXPECT_EQ(store->account()->session.email, "kim@example.com");
    EXPECT_EQ(store->lastLoginMethod(), LoginMethod::password);

    const PairingCode pairing = run(actions.createPairing({}));
    ASSERT_EQ(server.pairings().size(), 1u);
    EXPECT_EQ(server.pairings()[0].id, pairing.id);
    EXPECT_EQ(server.pairings()[0].email, "kim@example.com");
    EXPECT_EQ(run(actions.pairingStatus(pairing.id, {})), PairingStatus::waiting);

    // A refused session ends the local one before the flow hears unauthorized.
    server.revokeToken(store->account()->session.token);
    EXPECT_EQ(failureOf(discarding(actions.pairingStatus(pairing.id, {}))), Code::unauthorized);
    EXPECT_FALSE(store->account());
}

TEST_F(AccountLoginActionsTest, ThePasswordResetGoesToTheServerAndTheNewPasswordSignsIn)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    const LoginActions actions = store->loginActions();

    run(actions.requestPasswordReset("kim@example.com", {}));
    const auto code = server.lastCode("kim@example.com");
    ASSERT_TRUE(code);
    run(actions.checkResetCode("kim@example.com", *code, {}));
    run(actions.resetPassword("kim@example.com", *code, "password2", {}));
    EXPECT_FALSE(store->account()) << "a reset alone signs nobody in";
    EXPECT_EQ(failureOf(actions.signIn("kim@example.com", "password1", {})), Code::wrongCredentials);
    EXPECT_EQ(failureOf(actions.signIn("kim@example.com", "password2", {})), std::nullopt);
    EXPECT_TRUE(store->account());
}

TEST_F(AccountLoginActionsTest, WithoutAServerEveryOperationFailsAndNothingIsSent)
{
    const auto store = makeStore(std::nullopt);
    store->start();
    const LoginActions actions = store->loginActions();
    const std::string email = "kim@example.com";
    struct Case {
        const char* name;
        std::function<boost::asio::awaitable<void>()> operation;
        Code failure;
    };
    const Case cases[] = {
        { "signIn", [&] { return actions.signIn(email, "password1", {}); }, Code::notConfigured },
        { "signUp", [&] { return actions.signUp(email, "password1", {}); }, Code::notConfigured },
        { "verifyEmail", [&] { return actions.verifyEmail(email, "123456", {}); }, Code::notConfigured },
        { "resendVerification", [&] { return actions.resendVerification(email, {}); }, Code::notConfigured },
        { "requestPasswordReset", [&] { return actions.requestPasswordReset(email, {}); }, Code::notConfigured },
        { "checkResetCode", [&] { return actions.checkResetCode(email, "123456", {}); }, Code::notConfigured },
        { "resetPassword", [&] { return actions.resetPassword(email, "123456", "password2", {}); },
            Code::notConfigured },
        { "continueWithGoogle", [&] { return actions.continueWithGoogle({}); }, Code::googleFailed },
        { "continueWithApple", [&] { return actions.continueWithApple({}); }, Code::appleFailed },
        { "createPairing", [&] { return discarding(actions.createPairing({})); }, Code::unauthorized },
        { "pairingStatus", [&] { return discarding(actions.pairingStatus("p1", {})); }, Code::unauthorized },
    };
    for (const auto& [name, operation, failure] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf(operation()), failure);
    }
    EXPECT_EQ(launcher->count(), 0u);
    EXPECT_THAT(server.requests(), IsEmpty());
}

} // namespace
} // namespace quorvel

#include "tests/AccountCore/AccountClientFixture.hpp"

namespace quorvel {
namespace {

using test::AccountClientTest;
using Code = AccountFailure::Code;
using Response = test::FakeAccountServer::Response;

TEST_F(AccountClientTest, SignUpVerifySignInAndSignOut)
{
    run(client.signUp(email, password));
    auto request = lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/auth/sign-up/email");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
    EXPECT_EQ(bodyOf(request), (Json { { "email", email }, { "password", password }, { "name", "" } }));

    EXPECT_EQ(failureOf(client.signIn(email, password)), Code::emailNotVerified);
    EXPECT_EQ(failureOf(client.verifyEmail(email, "000000")), Code::wrongCode);
    const auto code = *server.lastCode(email);
    const auto verified = run(client.verifyEmail(email, code));
    EXPECT_EQ(lastRequest().target, "/v1/auth/email-otp/verify-email");
    EXPECT_EQ(bodyOf(lastRequest()), (Json { { "email", email }, { "otp", code } }));
    EXPECT_EQ(verified.email, email);
    EXPECT_TRUE(server.isValidToken(verified.token));

    EXPECT_EQ(failureOf(client.signIn(email, "wrong password")), Code::wrongCredentials);
    const auto session = run(client.signIn(email, password));
    EXPECT_EQ(bodyOf(lastRequest()), (Json { { "email", email }, { "password", password } }));
    EXPECT_EQ(run(client.sessionEmail(session.token)), email);
    request = lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/v1/auth/get-session");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + session.token);
    EXPECT_EQ(request.header("Content-Type"), std::nullopt);
    EXPECT_EQ(run(client.loginMethods(session.token)), (std::set<LoginMethod> { LoginMethod::password }));

    run(client.signOut(session.token));
    request = lastRequest();
    EXPECT_EQ(request.target, "/v1/auth/sign-out");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + session.token);
    EXPECT_EQ(request.body, "{}");
    EXPECT_FALSE(server.isValidToken(session.token));
    // A session the server no longer knows is none, not a failure; other requests get unauthorized.
    EXPECT_EQ(run(client.sessionEmail(session.token)), std::nullopt);
    EXPECT_EQ(failureOf(client.loginMethods(session.token)), Code::unauthorized);
    EXPECT_EQ(failureOf(client.deleteAccount(password, session.token)), Code::unauthorized);
}

TEST_F(AccountClientTest, CodesForVerificationAndPasswordReset)
{
    server.addAccount(email, password, false);
    run(client.resendVerification(email));
    EXPECT_EQ(lastRequest().target, "/v1/auth/email-otp/send-verification-otp");
    EXPECT_EQ(bodyOf(lastRequest()), (Json { { "email", email }, { "type", "email-verification" } }));
    run(client.verifyEmail(email, *server.lastCode(email)));

    run(client.requestPasswordReset(email));
    EXPECT_EQ(lastRequest().target, "/v1/auth/email-otp/request-password-reset");
    EXPECT_EQ(bodyOf(lastRequest()), (Json { { "email", email } }));
    const auto code = *server.lastCode(email);
    EXPECT_EQ(failureOf(client.checkResetCode(email, "999999")), Code::wrongCode);
    run(client.checkResetCode(email, code));
    EXPECT_EQ(lastRequest().target, "/v1/auth/email-otp/check-verification-otp");
    EXPECT_EQ(bodyOf(lastRequest()), (Json { { "email", email }, { "type", "forget-password" }, { "otp", code } }));
    EXPECT_EQ(failureOf(client.resetPassword(email, code, "short")), Code::passwordTooShort);
    run(client.resetPassword(email, code, "new password 2"));
    EXPECT_EQ(lastRequest().target, "/v1/auth/email-otp/reset-password");
    EXPECT_EQ(bodyOf(lastRequest()), (Json { { "email", email }, { "otp", code }, { "password", "new password 2" } }));
    EXPECT_EQ(run(client.signIn(email, "new password 2")).email, email);
}

TEST_F(AccountClientTest, ASessionNeedsItsTokenHeaderAndAUserInTheBody)
{
    const std::string user = R"({"user":{"email":"kim@example.com"}})";
    auto withToken = [](std::string name, std::string value, std::string body) {
        auto response = Response::json(200, std::move(body));
        response.headers.emplace_back(std::move(name), std::move(value));
        return response;
    };
    server.scriptNext(Response::json(200, user));
    EXPECT_EQ(failureOf(client.signIn(email, password)), Code::server);
    server.scriptNext(withToken("set-auth-token", "", user));
    EXPECT_EQ(failureOf(client.signIn(email, password)), Code::server);
    server.scriptNext(withToken("set-auth-token", "t1", R"({"token":"t1"})"));
    EXPECT_EQ(failureOf(client.verifyEmail(email, "123456")), Code::server);
    server.scriptNext(withToken("SET-AUTH-TOKEN", "t2", user));
    EXPECT_EQ(run(client.signIn(email, password)), (AccountSession { "t2", email }));

    // The session check: null is none, an object without "user" is the server's fault.
    server.scriptNext(Response::json(200, "null"));
    EXPECT_EQ(run(client.sessionEmail("t2")), std::nullopt);
    server.scriptNext(Response::json(200, R"({"session":{}})"));
    EXPECT_EQ(failureOf(client.sessionEmail("t2")), Code::server);
    server.scriptNext(Response::json(429, "{}"));
    EXPECT_EQ(failureOf(client.sessionEmail("t2")), Code::rateLimited);
    // Sign-out judges a 401 by its body.
    server.scriptNext(Response::json(401, R"({"code":"TOO_MANY_ATTEMPTS"})"));
    EXPECT_EQ(failureOf(client.signOut("t2")), Code::tooManyAttempts);
}

TEST_F(AccountClientTest, LoginMethodsSkipUnknownProviders)
{
    server.scriptNext(Response::json(
        200, R"([{"providerId":"credential"},{"providerId":"github"},{"providerId":"google"},{"providerId":"google"}])"));
    EXPECT_EQ(run(client.loginMethods("t")), (std::set<LoginMethod> { LoginMethod::password, LoginMethod::google }));
    EXPECT_EQ(lastRequest().target, "/v1/auth/list-accounts");
    server.scriptNext(Response::json(200, R"({"providerId":"credential"})"));
    EXPECT_EQ(failureOf(client.loginMethods("t")), Code::server);
    server.scriptNext(Response::json(200, "[{}]"));
    EXPECT_EQ(failureOf(client.loginMethods("t")), Code::server);
}

TEST_F(AccountClientTest, SocialSignInAndItsFailuresPerProvider)
{
    server.addIdentityToken("apple", "apple-id-token", email);
    const auto session = run(client.signInSocial(SocialProvider::apple, "apple-id-token", "n0nce"));
    EXPECT_EQ(session.email, email);
    EXPECT_EQ(lastRequest().target, "/v1/auth/sign-in/social");
    EXPECT_EQ(bodyOf(lastRequest()),
        (Json { { "provider", "apple" }, { "idToken", { { "token", "apple-id-token" }, { "nonce", "n0nce" } } } }));
    EXPECT_EQ(run(client.loginMethods(session.token)), (std::set<LoginMethod> { LoginMethod::apple }));

    struct Case {
        SocialProvider provider;
        int status;
        std::string code;
        Code expected;
    };
    const Case cases[] = {
        { SocialProvider::google, 429, "GOOGLE_EMAIL_IN_USE", Code::rateLimited },
        { SocialProvider::google, 503, "GOOGLE_EMAIL_IN_USE", Code::server },
        { SocialProvider::google, 400, "GOOGLE_ACCOUNT_MISMATCH", Code::googleFailed },
        { SocialProvider::google, 400, "GOOGLE_EMAIL_IN_USE", Code::googleEmailInUse },
        { SocialProvider::google, 401, "INVALID_TOKEN", Code::googleFailed },
        { SocialProvider::apple, 400, "GOOGLE_EMAIL_IN_USE", Code::appleFailed },
        { SocialProvider::apple, 400, "APPLE_EMAIL_IN_USE", Code::appleEmailInUse },
        { SocialProvider::apple, 401, "INVALID_TOKEN", Code::appleFailed },
    };
    for (const auto& [provider, status, code, expected] : cases) {
        server.scriptNext(Response::json(status, R"({"code":")" + code + R"("})"));
        EXPECT_EQ(failureOf(client.signInSocial(provider, "id", "nonce")), expected) << status << " " << code;
    }
}

TEST_F(AccountClientTest, DeletingAnAccount)
{
    server.addAccount(email, password);
    auto session = run(client.signIn(email, password));
    EXPECT_EQ(failureOf(client.deleteAccount("not it", session.token)), Code::wrongPassword);
    run(client.deleteAccount(password, session.token));
    EXPECT_EQ(lastRequest().target, "/v1/auth/delete-user");
    EXPECT_EQ(lastRequest().header("Authorization"), "Bearer " + session.token);
    EXPECT_EQ(bodyOf(lastRequest()), (Json { { "password", password } }));
    EXPECT_FALSE(server.hasAccount(email));

    server.addIdentityToken("apple", "apple-id-token", email);
    session = run(client.signInSocial(SocialProvider::apple, "apple-id-token", "n"));
    // The server calls every rejected identity token Google's; for Apple it is Apple's failure.
    EXPECT_EQ(failureOf(client.deleteAccount(SocialProvider::apple, "stale", "n", session.token)), Code::appleFailed);
    server.scriptNext(Response::json(400, R"({"code":"APPLE_ACCOUNT_MISMATCH"})"));
    EXPECT_EQ(failureOf(client.deleteAccount(SocialProvider::apple, "other", "n", session.token)),
        Code::appleAccountMismatch);
    run(client.deleteAccount(SocialProvider::apple, "apple-id-token", "n2", session.token));
    EXPECT_EQ(bodyOf(lastRequest()),
        (Json { { "provider", "apple" }, { "idToken", { { "token", "apple-id-token" }, { "nonce", "n2" } } } }));
    EXPECT_FALSE(server.hasAccount(email));
}

} // namespace
} // namespace quorvel

#include "AccountCore/AccountClient.hpp"

#include "AccountCore/JsonBody.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {
namespace {

Json idTokenObject(const std::string& idToken, const std::string& nonce)
{
    return Json { { "token", idToken }, { "nonce", nonce } };
}

} // namespace

boost::asio::awaitable<void> AccountClient::signUp(std::string email, std::string password, CancellationToken cancel) const
{
    auto request = makeRequest("POST", "v1/auth/sign-up/email", {},
        jsonBody({ { "email", email }, { "password", password }, { "name", "" } }));
    requireSuccess(co_await send(std::move(request), std::move(cancel)));
}

boost::asio::awaitable<AccountSession> AccountClient::signIn(
    std::string email, std::string password, CancellationToken cancel) const
{
    auto request
        = makeRequest("POST", "v1/auth/sign-in/email", {}, jsonBody({ { "email", email }, { "password", password } }));
    co_return co_await sendForSession(std::move(request), std::move(cancel));
}

boost::asio::awaitable<AccountSession> AccountClient::verifyEmail(
    std::string email, std::string code, CancellationToken cancel) const
{
    auto request = makeRequest(
        "POST", "v1/auth/email-otp/verify-email", {}, jsonBody({ { "email", email }, { "otp", code } }));
    co_return co_await sendForSession(std::move(request), std::move(cancel));
}

boost::asio::awaitable<void> AccountClient::resendVerification(std::string email, CancellationToken cancel) const
{
    auto request = makeRequest("POST", "v1/auth/email-otp/send-verification-otp", {},
        jsonBody({ { "email", email }, { "type", "email-verification" } }));
    requireSuccess(co_await send(std::move(request), std::move(cancel)));
}

boost::asio::awaitable<void> AccountClient::requestPasswordReset(std::string email, CancellationToken cancel) const
{
    auto request = makeRequest("POST", "v1/auth/email-otp/request-password-reset", {}, jsonBody({ { "email", email } }));
    requireSuccess(co_await send(std::move(request), std::move(cancel)));
}

boost::asio::awaitable<void> AccountClient::checkResetCode(std::string email, std::string code, CancellationToken cancel) const
{
    auto request = makeRequest("POST", "v1/auth/email-otp/check-verification-otp", {},
        jsonBody({ { "email", email }, { "type", "forget-password" }, { "otp", code } }));
    requireSuccess(co_await send(std::move(request), std::move(cancel)));
}

boost::asio::awaitable<void> AccountClient::resetPassword(
    std::string email, std::string code, std::string password, CancellationToken cancel) const
{
    auto request = makeRequest("POST", "v1/auth/email-otp/reset-password", {},
        jsonBody({ { "email", email }, { "otp", code }, { "password", password } }));
    requireSuccess(co_await send(std::move(request), std::move(cancel)));
}

boost::asio::awaitable<AccountSession> AccountClient::signInSocial(
    SocialProvider provider, std::string idToken, std::string nonce, CancellationToken cancel) const
{
    auto request = makeRequest("POST", "v1/auth/sign-in/social", {},
        jsonBody({ { "provider", std::string(rawValue(provider)) }, { "idToken", idTokenObject(idToken, nonce) } }));
    const HttpResponse response = co_await send(std::move(request), std::move(cancel));
    if (isSuccess(response.status))
        co_return session(response);
    if (response.status == 429)
        throw AccountFailure(AccountFailure::Code::rateLimited);
    if (response.status >= 500)
        throw AccountFailure(AccountFailure::Code::server);
    const auto refusal = AccountFailure::fromResponse(response.status, response.body);
    const auto emailInUse = provider == SocialProvider::google ? AccountFailure::Code::googleEmailInUse
                                                               : AccountFailure::Code::appleEmailInUse;
    throw refusal.code() == emailInUse ? refusal : failure(provider);
}

boost::asio::awaitable<std::set<LoginMethod>> AccountClient::loginMethods(std::string token, CancellationToken cancel) const
{
    auto request = makeRequest("GET", "v1/auth/list-accounts", {}, std::nullopt, token);
    const HttpResponse response = co_await sendAuthorized(std::move(request), {}, std::move(cancel));
    std::set<LoginMethod> methods;
    try {
        const Json entries = parseJson(textOf(response.body));
        if (!entries.is_array())
            throw AccountFailure(AccountFailure::Code::server);
        for (const auto& entry : entries) {
            if (const auto method = fromRawValue<LoginMethod>(JsonObjectReader(entry).string("providerId")))
                methods.insert(*method);
        }
    } catch (const JsonError&) {
        throw AccountFailure(AccountFailure::Code::server);
    }
    co_return methods;
}

boost::asio::awaitable<void> AccountClient::deleteAccount(
    std::string password, std::string token, CancellationToken cancel) const
{
    auto request = makeRequest("POST", "v1/auth/delete-user", {}, jsonBody({ { "password", password } }), token);
    co_await sendAuthorized(std::move(request), {}, std::move(cancel));
}

boost::asio::awaitable<void> AccountClient::deleteAccount(
    SocialProvider provider, std::string idToken, std::string nonce, std::string token, CancellationToken cancel) const
{
    auto request = makeRequest("POST", "v1/auth/delete-user", {},
        jsonBody({ { "provider", std::string(rawValue(provider)) }, { "idToken", idTokenObject(idToken, nonce) } }), token);
    const HttpResponse response = co_await send(std::move(request), std::move(cancel));
    try {
        requireAuthorized(response);
    } catch (const AccountFailure& refusal) {
        // The server names every rejected identity token as Google's.
        if (refusal.code() == AccountFailure::Code::googleFailed)
            throw failure(provider);
        throw;
    }
}

boost::asio::awaitable<std::optional<std::string>> AccountClient::sessionEmail(
    std::string token, CancellationToken cancel) const
{
    auto request = makeRequest("GET", "v1/auth/get-session", {}, std::nullopt, token);
    const HttpResponse response = co_await send(std::move(request), std::move(cancel));
    if (response.status == 401)
        co_return std::nullopt;
    requireAuthorized(response);
    try {
        const Json body = parseJson(textOf(response.body));
        if (body.is_null())
            co_return std::nullopt;
        co_return JsonObjectReader(body).object("user").string("email");
    } catch (const JsonError&) {
        throw AccountFailure(AccountFailure::Code::server);
    }
}

boost::asio::awaitable<void> AccountClient::signOut(std::string token, CancellationToken cancel) const
{
    auto request = makeRequest("POST", "v1/auth/sign-out", {}, jsonBody(Json::object()), token);
    requireSuccess(co_await send(std::move(request), std::move(cancel)));
}

} // namespace quorvel

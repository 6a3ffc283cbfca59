#include "AccountCore/GoogleAuthorization.hpp"

#include <nlohmann/json.hpp>

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/WebAuthorization.hpp"
#include "ContextCore/Sync/Registration+Path.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Hashing.hpp"
#include "Platform/Http/HttpClient.hpp"

namespace quorvel {

GoogleAuthorization GoogleAuthorization::make(
    std::string clientID, std::string redirectURI, std::optional<std::string> clientSecret)
{
    return { std::move(clientID), std::move(redirectURI), WebAuthorization::randomNonce(),
        WebAuthorization::randomNonce(), WebAuthorization::randomNonce(), std::move(clientSecret) };
}

std::string GoogleAuthorization::callbackScheme() const
{
    std::string scheme;
    std::string_view rest = clientID;
    while (!rest.empty()) {
        const auto dot = rest.rfind('.');
        const std::string_view part = dot == std::string_view::npos ? rest : rest.substr(dot + 1);
        if (!part.empty())
            scheme += (scheme.empty() ? "" : ".") + std::string(part);
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(0, dot);
    }
    return scheme;
}

std::string GoogleAuthorization::codeChallenge() const
{
    return base64UrlEncode(sha256(byteView(codeVerifier)));
}

std::string GoogleAuthorization::authorizationURL(const std::optional<std::string>& loginHint) const
{
    std::vector<std::pair<std::string, std::string>> items { { "client_id", clientID },
        { "redirect_uri", redirectURI }, { "response_type", "code" }, { "scope", "openid email" },
        { "code_challenge", codeChallenge() }, { "code_challenge_method", "S256" }, { "state", state },
        { "nonce", nonce }, { "prompt", "select_account" } };
    if (loginHint)
        items.emplace_back("login_hint", *loginHint);
    return WebAuthorization::urlWithQuery(authorizationEndpoint, items);
}

std::string GoogleAuthorization::code(std::string_view callbackURL) const
{
    if (WebAuthorization::queryItem(callbackURL, "state") != state)
        throw AccountFailure(AccountFailure::Code::googleFailed);
    if (const auto error = WebAuthorization::queryItem(callbackURL, "error")) {
        if (*error == "access_denied")
            throw Cancelled();
        throw AccountFailure(AccountFailure::Code::googleFailed);
    }
    auto code = WebAuthorization::queryItem(callbackURL, "code");
    if (!code || code->empty())
        throw AccountFailure(AccountFailure::Code::googleFailed);
    return std::move(*code);
}

std::string GoogleAuthorization::exchangeBody(std::string_view code) const
{
    std::vector<std::pair<std::string_view, std::string_view>> pairs { { "client_id", clientID }, { "code", code },
        { "code_verifier", codeVerifier }, { "grant_type", "authorization_code" }, { "redirect_uri", redirectURI } };
    if (clientSecret)
        pairs.emplace_back("client_secret", *clientSecret);
    std::string body;
    for (const auto& [key, value] : pairs)
        body += (body.empty() ? "" : "&") + std::string(key) + "=" + Registration::pathSegment(value);
    return body;
}

boost::asio::awaitable<std::string> GoogleAuthorization::exchange(
    std::string code, std::shared_ptr<HttpClient> session, CancellationToken token) const
{
    HttpRequest request { .method = "POST", .url = tokenEndpoint, .body = exchangeBody(code) };
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.limits.maximumBodySize = maximumAnswerSize;
    HttpResponse response;
    try {
        response = co_await session->send(std::move(request), exchangeTimeout, token);
    } catch (const HttpError& error) {
        throw AccountFailure(error.code() == HttpError::Code::bodyTooLarge ? AccountFailure::Code::googleFailed
                                                                            : AccountFailure::Code::offline);
    }
    if (response.status < 200 || response.status > 299)
        throw AccountFailure(AccountFailure::Code::googleFailed);
    const auto body = nlohmann::json::parse(response.body.begin(), response.body.end(), nullptr, false);
    const auto found = body.is_object() ? body.find("id_token") : body.end();
    if (found == body.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        throw AccountFailure(AccountFailure::Code::googleFailed);
    co_return found->get<std::string>();
}

} // namespace quorvel

#include "AccountCore/AppleAuthorization.hpp"

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/WebAuthorization.hpp"
#include "Foundation/CancellationToken.hpp"
#include "Foundation/Hashing.hpp"

namespace quorvel {

AppleAuthorization AppleAuthorization::make(std::string servicesID, std::string returnURL)
{
    return { std::move(servicesID), std::move(returnURL), WebAuthorization::randomNonce(),
        WebAuthorization::randomNonce() };
}

std::string AppleAuthorization::hashedNonce() const
{
    return hexString(sha256(byteView(nonce)));
}

std::string AppleAuthorization::authorizationURL() const
{
    return WebAuthorization::urlWithQuery(endpoint,
        { { "client_id", servicesID }, { "redirect_uri", returnURL }, { "response_type", "code id_token" },
            { "response_mode", "form_post" }, { "scope", "email" }, { "state", state }, { "nonce", hashedNonce() } });
}

std::string AppleAuthorization::idToken(std::string_view callbackURL) const
{
    if (WebAuthorization::queryItem(callbackURL, "state") != state)
        throw AccountFailure(AccountFailure::Code::appleFailed);
    if (const auto error = WebAuthorization::queryItem(callbackURL, "error")) {
        if (*error == "user_cancelled_authorize")
            throw Cancelled();
        throw AccountFailure(AccountFailure::Code::appleFailed);
    }
    auto token = WebAuthorization::queryItem(callbackURL, "id_token");
    if (!token || token->empty())
        throw AccountFailure(AccountFailure::Code::appleFailed);
    return std::move(*token);
}

} // namespace quorvel

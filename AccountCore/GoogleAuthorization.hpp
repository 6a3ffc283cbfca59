#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/CancellationToken.hpp"

namespace quorvel {

class HttpClient;

// The Google half of a web sign-in: the OAuth 2 authorization-code flow with PKCE (S256). The
// browser opens the authorization address; Google sends it back to `redirectURI`, the loopback
// listener of the attempt; the code read from that request is exchanged for an identity token.
// One value per attempt, with a fresh verifier, state and nonce.
struct GoogleAuthorization {
    static constexpr std::string_view publishedAuthorizationEndpoint = "https://accounts.google.com/o/oauth2/v2/auth";
    static constexpr std::string_view publishedTokenEndpoint = "https://oauth2.googleapis.com/token";
    static constexpr double exchangeTimeout = 15;
    // A token answer longer than this is refused.
    static constexpr std::size_t maximumAnswerSize = 1024 * 1024;

    std::string clientID;
    std::string redirectURI;
    std::string codeVerifier;
    std::string state;
    std::string nonce;
    // Sent at the exchange when the installation has one (desktop clients are given one that is
    // not confidential).
    std::optional<std::string> clientSecret;
    std::string authorizationEndpoint { publishedAuthorizationEndpoint };
    std::string tokenEndpoint { publishedTokenEndpoint };

    // A fresh verifier, state and nonce.
    static GoogleAuthorization make(std::string clientID, std::string redirectURI, std::optional<std::string> clientSecret);

    // The client id's dot-separated parts in reverse order, empty parts dropped.
    std::string callbackScheme() const;
    // SHA-256 of the verifier as base64url without padding.
    std::string codeChallenge() const;
    std::string authorizationURL(const std::optional<std::string>& loginHint) const;
    // The authorization code of a redirect. Throws AccountFailure(googleFailed) for a missing or
    // different state, an error, or no code; Cancelled when the user declined.
    std::string code(std::string_view callbackURL) const;
    // The form body of the token request.
    std::string exchangeBody(std::string_view code) const;
    // The identity token for the code, from the token endpoint over `session` (the account
    // client's: no cookies, nothing cached). Throws AccountFailure(googleFailed) for a refused,
    // oversized or unreadable answer, (offline) when no exchange took place, Cancelled when the
    // token fired. The value must outlive the wait.
    boost::asio::awaitable<std::string> exchange(
        std::string code, std::shared_ptr<HttpClient> session, CancellationToken token) const;
};

} // namespace quorvel

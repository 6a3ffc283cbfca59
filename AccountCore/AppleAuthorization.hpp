#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The Sign in with Apple half of a web sign-in: the authorization address that the browser
// opens, and the identity token read from the address that Apple's registered return page
// forwards to the "quorvel-apple" scheme. One value per attempt, with a fresh state and nonce;
// only the nonce's hash goes to Apple, the raw nonce goes to the account server.
struct AppleAuthorization {
    static constexpr std::string_view callbackScheme = "quorvel-apple";
    static constexpr std::string_view publishedEndpoint = "https://appleid.apple.com/auth/authorize";

    std::string servicesID;
    std::string returnURL;
    std::string state;
    std::string nonce;
    std::string endpoint { publishedEndpoint };

    // A fresh state and nonce.
    static AppleAuthorization make(std::string servicesID, std::string returnURL);

    // SHA-256 of the nonce in lowercase hexadecimal.
    std::string hashedNonce() const;
    std::string authorizationURL() const;
    // The identity token of a callback. Throws AccountFailure(appleFailed) for a missing or
    // different state, an error, or no token; Cancelled when the user backed out.
    std::string idToken(std::string_view callbackURL) const;
};

} // namespace quorvel
